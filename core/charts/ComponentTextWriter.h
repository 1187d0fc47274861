#pragma once
// Writes the component text form as the class library writes it: two blanks of
// indentation per level, one assignment per line, strings of more than 64
// characters cut into parts joined by " +", control characters and the quote as
// #nnn, lists and binary data on lines of their own.
#include "core/charts/ComponentTextTree.h"

QString WriteComponentText(const TTextObject& object);
// A value as it follows "Name = " at indentation 0: its first line, then its
// further lines indented from column 0 (a caller writing it deeper indents them
// as far as the property).
QStringList WriteValueLines(const TTextValue& value);
