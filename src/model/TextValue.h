#pragma once

#include <QStringView>

// The numeric value of a text: the number at its start ("." as the decimal point, an optional sign
// and exponent, leading blanks skipped), 0 when the text does not start with a number.
double Val(QStringView text);

// Val in single precision, the precision the log's values are kept in. A number beyond what single
// precision holds becomes endless with its sign instead of an undefined conversion.
float FloatVal(QStringView text);

// The whole-number value of a text's first characters, as Val but for plain digit runs; fast path
// for date parts.
int IntVal(QStringView text);
