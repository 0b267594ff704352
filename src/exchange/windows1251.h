#pragma once

#include <QByteArray>
#include <QString>

/// Text in the 8-bit Cyrillic code page that the exported files use. A character the code page
/// lacks becomes "?" (one per character, also outside the basic plane).
QByteArray toWindows1251(const QString& text);
