/*
 * Builds the fixed list of book names, whose positions serve as book indices.
 */
#include "search/book_table.h"

BookTable makeBookTable() {
    // Reorder only together with newTestament in book_names.cpp, which is matched to it by index.
    return {"Mateusz", "Marek",   "Lukasz",   "Jan",     "Dzieje",  "Rzymian", "1Kor",
            "2Kor",    "Galacjan", "Efezjan", "Filipian", "Kolosan", "1Tes",    "2Tes",
            "1Tym",    "2Tym",    "Tytusa",   "Filemona", "Hebr",    "Jakuba",  "1Piotra",
            "2Piotra", "1Jana",   "2Jana",    "3Jana",   "Judy",    "Obj"};
}
