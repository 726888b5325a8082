# The version text read from the running executable's own version block.
add_library(tavoren_version STATIC
    versiontext.cpp
    versiontext.h
)
target_include_directories(tavoren_version PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tavoren_version PUBLIC Qt5::Core)

add_library(tavoren_version_block OBJECT versionblock.cpp)
