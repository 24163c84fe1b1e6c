#pragma once
// Fuzz body: a report template file as the program loads it.
#include <QByteArrayView>

void FuzzTemplate(QByteArrayView input);
