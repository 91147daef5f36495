#pragma once

#include <QByteArray>
#include <QString>

namespace korvat {

// Keeps the passwords an operator gives out of core dumps of this process,
// from this call to its end: the kernel writes no core of it and no other
// user's debugger may attach (PR_SET_DUMPABLE 0), and a core taken all the
// same, by root with gcore or where the system dumps what is not dumpable,
// holds none of its memory (its coredump_filter cleared). Called before a
// password is first asked for or read. It is never undone: the password has
// by then been copied through widgets, strings and the client library's
// buffers, which cannot all be found and cleared, and memory they freed
// still holds it. On Windows a crash ends the process without a report or
// a dump (see SecretMemory.cpp).
void keepCoreDumpsFreeOfSecrets() noexcept;

// Overwrites the characters of a secret that no other copy shares, then
// empties it. A text shared with another holder is only let go: that holder
// still needs it, and clears its own.
void forgetSecret(QString& text) noexcept;
void forgetSecret(QByteArray& bytes) noexcept;

}  // namespace korvat
