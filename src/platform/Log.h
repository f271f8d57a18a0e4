#pragma once

#include <QString>

namespace tilvane {

// Prints one behaviour line on standard output, flushed at once. Every line
// that is part of the program's observable behaviour goes through here.
void printLine(const QString &line);

// Observes printed lines (tests). Pass nullptr to stop. The sink is called in
// addition to standard output.
using LogSink = void (*)(const QString &line, void *userData);
void setLogSink(LogSink sink, void *userData);

} // namespace tilvane
