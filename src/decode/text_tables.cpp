#include "text_tables.h"

#include <cstring>

char CharTable[256][3];

// Katakana, Shift-JIS, written as escapes so the bytes do not depend on the source encoding.
const char HeroNameTable[52][52] = {
    "\x83\x6E\x83\x8B\x83\x82",                 // ハルモ
    "\x83\x50\x83\x58\x83\x8A\x83\x93",         // ケスリン
    "\x83\x67\x83\x8F\x83\x6D",                 // トワノ
    "\x83\x7E\x83\x6B\x83\x47",                 // ミヌエ
    "\x83\x5D\x83\x8B\x83\x65",                 // ゾルテ
    "\x83\x73\x83\x52\x83\x89",                 // ピコラ
    "\x83\x86\x81\x5B\x83\x69\x83\x58\x83\x67", // ユーナスト
    "\x83\x6C\x83\x82\x83\x62\x83\x4E",         // ネモック
    "\x83\x89\x83\x62\x83\x4A",                 // ラッカ
    "\x83\x88\x83\x69\x83\x4D",                 // ヨナギ
    "\x83\x4E\x83\x8D\x83\x62\x83\x70",         // クロッパ
    "\x83\x80\x83\x8B\x83\x67",                 // ムルト
    "\x83\x68\x83\x93\x83\x6F",                 // ドンバ
    "\x83\x8B\x83\x52",                         // ルコ
};

void loadCharTable(std::FILE *table)
{
    for (auto &entry : CharTable) {
        // A single load starts from zeros anyway; clearing matters for a second one.
        std::memset(entry, 0, sizeof entry);
        // Fewer than two bytes at the end of the file leave the rest of the entry zero.
        const std::size_t got = std::fread(entry, 1, 2, table);
        static_cast<void>(got);
    }
}

const char *heroName(unsigned char index)
{
    if (index >= sizeof HeroNameTable / sizeof HeroNameTable[0])
        return "";
    return HeroNameTable[index];
}
