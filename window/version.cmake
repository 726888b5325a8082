# The executable's version: the text read from it at start-up (tavoren_version) and the block
# it carries (tavoren_version_block). On Windows the block is the resource script's; elsewhere
# it is laid out at build time and embedded in an ELF section of its own, which our layer of
# the three Windows version calls reads back.

set(TAVOREN_VERSION_PARTS)
foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
        list(APPEND TAVOREN_VERSION_PARTS 0)
    else()
        list(APPEND TAVOREN_VERSION_PARTS ${PROJECT_VERSION_${part}})
    endif()
endforeach()
list(JOIN TAVOREN_VERSION_PARTS "." TAVOREN_VERSION_DOTS)
list(JOIN TAVOREN_VERSION_PARTS "," TAVOREN_VERSION_COMMAS)

# The string table, key and value, in its order.
set(TAVOREN_VERSION_STRINGS
    CompanyName "Ambrell"
    FileDescription "Tavoren"
    FileVersion "${TAVOREN_VERSION_DOTS}"
    LegalCopyright "Copyright (C) 2026 Ambrell. All rights reserved."
    OriginalFilename "Tavoren.exe"
    ProductName "Tavoren"
    CACHE INTERNAL "The version block's string table"
)

# Configured everywhere: the Windows check compiles it with mingw-w64.
set(TAVOREN_ICON_FILE "${PROJECT_SOURCE_DIR}/resources/images/main_icon.ico"
    CACHE INTERNAL "The application icon")
set(TAVOREN_VERSION_STRING_VALUES "")
set(remaining_strings ${TAVOREN_VERSION_STRINGS})
while(remaining_strings)
    list(POP_FRONT remaining_strings key value)
    string(REPLACE "\"" "\"\"" value "${value}")
    string(APPEND TAVOREN_VERSION_STRING_VALUES "            VALUE \"${key}\", \"${value}\"\n")
endwhile()
configure_file(tavoren.rc.in tavoren.rc @ONLY)
set(TAVOREN_RESOURCE_SCRIPT "${CMAKE_CURRENT_BINARY_DIR}/tavoren.rc"
    CACHE INTERNAL "The Windows resource script")

add_library(tavoren_fileversion STATIC fileversion.cpp fileversion.h)
target_include_directories(tavoren_fileversion PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
if(WIN32)
    target_link_libraries(tavoren_fileversion PRIVATE version)
else()
    target_sources(tavoren_fileversion PRIVATE versionapi.cpp versionapi.h)
endif()
set(TAVOREN_WITHOUT_QT AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
set_target_properties(tavoren_fileversion PROPERTIES ${TAVOREN_WITHOUT_QT})

add_library(tavoren_version STATIC versiontext.cpp versiontext.h)
target_include_directories(tavoren_version PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tavoren_version PUBLIC Qt5::Core PRIVATE tavoren_fileversion)

if(WIN32)
    enable_language(RC)
    add_library(tavoren_version_block OBJECT ${TAVOREN_RESOURCE_SCRIPT})
    set_target_properties(tavoren_version_block PROPERTIES ${TAVOREN_WITHOUT_QT})
    set_source_files_properties(${TAVOREN_RESOURCE_SCRIPT} PROPERTIES
        OBJECT_DEPENDS ${TAVOREN_ICON_FILE})
    return()
endif()

add_library(tavoren_version_layout STATIC fileversionblock.cpp fileversionblock.h)
target_link_libraries(tavoren_version_layout PUBLIC tavoren_fileversion)

add_executable(tavoren_versionblockgen ${PROJECT_SOURCE_DIR}/tools/versionblockgen.cpp)
target_link_libraries(tavoren_versionblockgen PRIVATE tavoren_version_layout)

set(TAVOREN_VERSION_BLOCK_RAW "${CMAKE_CURRENT_BINARY_DIR}/versionblock.bin"
    CACHE INTERNAL "The version block laid out for the ELF section")
add_custom_command(
    OUTPUT versionblock.inc ${TAVOREN_VERSION_BLOCK_RAW}
    COMMAND tavoren_versionblockgen
        ${CMAKE_CURRENT_BINARY_DIR}/versionblock.inc ${TAVOREN_VERSION_BLOCK_RAW}
        ${TAVOREN_VERSION_DOTS} ${TAVOREN_VERSION_DOTS} ${TAVOREN_VERSION_STRINGS}
    DEPENDS tavoren_versionblockgen ${CMAKE_CURRENT_LIST_FILE} ${PROJECT_SOURCE_DIR}/CMakeLists.txt
    COMMENT "Laying out the version block"
    VERBATIM
)
add_library(tavoren_version_block OBJECT versionblock.cpp
    ${CMAKE_CURRENT_BINARY_DIR}/versionblock.inc)
target_include_directories(tavoren_version_block PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
set_target_properties(tavoren_version_layout tavoren_versionblockgen tavoren_version_block
    PROPERTIES ${TAVOREN_WITHOUT_QT})
