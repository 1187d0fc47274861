#pragma once

class QTextEdit;

// The options every multi-line text window follows: word wrap unless [View]
// WordWrap is 0 (wrapped lines with a vertical scroll bar, else both bars) and the
// font of [View] MemoFont when it is a complete font text.
void ApplyMemoOptions(QTextEdit* edit);
