/*
 * Gives GoogleTest a PrintTo overload for each of the six codec value types, so a failed
 * expectation prints the value as its form() text in double quotes, converted with toStdString,
 * rather than as raw bytes.
 */
#pragma once
// Failures print the codec's values as the text they form.
#include "remote/RemoteCommandBatch.h"
#include "remote/RemoteCommandMessage.h"
#include "remote/RemoteRequestMessage.h"
#include "remote/RemoteResponseMessage.h"
#include "remote/RemoteStatusMessage.h"
#include "remote/RemoteSyncBatch.h"
#include "support/QStringPrinter.h"

#include <ostream>

inline void PrintTo(const RemoteCommandMessage& m, std::ostream* os) { *os << '"' << m.form().toStdString() << '"'; }
inline void PrintTo(const RemoteCommandBatch& m, std::ostream* os) { *os << '"' << m.form().toStdString() << '"'; }
inline void PrintTo(const RemoteRequestMessage& m, std::ostream* os) { *os << '"' << m.form().toStdString() << '"'; }
inline void PrintTo(const RemoteResponseMessage& m, std::ostream* os) { *os << '"' << m.form().toStdString() << '"'; }
inline void PrintTo(const RemoteStatusMessage& m, std::ostream* os) { *os << '"' << m.form().toStdString() << '"'; }
inline void PrintTo(const RemoteSyncBatch& m, std::ostream* os) { *os << '"' << m.form().toStdString() << '"'; }
