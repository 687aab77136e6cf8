#pragma once
#include <QString>

#include <ostream>

// Readable failure messages: a string in quotes. One printer for every test
// program, so that test files compiled together never declare it twice.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
