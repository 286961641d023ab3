#pragma once

#include <QString>

// The fonts' byte codes are Windows-1252, the code page the program's texts are written in.

char16_t Windows1252ToUnicode(unsigned char code);

// Control codes, DEL and the undefined codes: characters without a picture.
bool IsControl(char16_t character);

QString Windows1252ToString(const char* text);
