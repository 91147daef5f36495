#pragma once

#include <QString>

namespace korvat::kontrol {

// A text read from a database as it may be shown: its control characters
// (C0, DEL and C1) made visible, so that a name holding an escape sequence
// cannot drive the operator's terminal, nor a line feed forge a line of the
// report. A line feed shows as "⏎", a tab as "→", every other control as its
// code ("\x1b"). A text without controls comes back as it is.
QString visibleText(const QString& text);

// The text in at most `most` UTF-16 units: where it is longer, its beginning
// and "…" (a surrogate pair is never split).
QString cutText(const QString& text, qsizetype most);

}  // namespace korvat::kontrol
