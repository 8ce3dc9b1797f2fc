#pragma once
// Settings texts for the screen. Disc settings files are written in the Windows ANSI code
// page (Windows-1252) or, on newer discs, in UTF-8; the launcher keeps the bytes as read for
// comparisons and paths and converts them only where they are shown.
#include <QByteArrayView>
#include <QString>

#include <string>

// UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString DisplayText(const std::string& settingsText);

// The bytes read as Windows-1252 (the five places it leaves unassigned keep their control
// characters).
QString Windows1252Text(QByteArrayView bytes);
