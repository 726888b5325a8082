#pragma once

// A stand-in for the six embedded dictionaries: made-up books of their shape (sizes,
// chapters, words, meanings, characters), with the program's pictures, compiled into a
// resource bundle that the benchmark's processes register instead of the embedded one.

#include <QString>

// Writes the bundle into the directory and returns its path, or an empty text on failure.
QString writeSyntheticBundle(const QString &directory);
