#!/usr/bin/env python3
"""Writes a whole Bible as a source for the importer: the New Testament of
the 27 book files in CORPUS_DIR, and Old Testament books of generated text
before it, so that the source is as large as a real one (about 5 MB). The
books are named as SWORD names them, the 66 in their order, by the book
table (search/books.tsv).

Usage: make_bible.py CORPUS_DIR OUTPUT FORM   (FORM: imp or csv)"""

import os
import re
import sys

from books import rows

WORDS = ("i rzekł Pan do ludu swego idźcie drogą prawdy a znajdziecie pokój w sercach waszych "
         "bo łaska jego trwa na wieki i wierność jego od pokolenia do pokolenia").split()


def corpus_verses(path):
    """(chapter, verse, text) of one book file, as the editions read it."""
    with open(path, "rb") as f:
        text = f.read().split(b"\x1a")[0].decode("cp852")
    chapter, verse, words, verses = 0, 0, [], []
    for line in text.split("\r\n")[1:]:
        heading = re.match(r"ROZDZIAŁ (\d+)", line)
        number = re.match(r"(\d+) ?(.*)", line)
        if heading or number:
            if verse:
                verses.append((chapter, verse, " ".join(words)))
            words = []
            verse = 0
        if heading:
            chapter = int(heading.group(1))
        elif number:
            verse = int(number.group(1))
            words = [number.group(2)] if number.group(2) else []
        elif line and verse:
            words.append(line)
    if verse:
        verses.append((chapter, verse, " ".join(words)))
    return verses


def generated_verses(index):
    verses = []
    for chapter in range(1, 34):
        for verse in range(1, 26):
            n = index * 7919 + chapter * 31 + verse
            verses.append((chapter, verse, " ".join(WORDS[(n + k * 3) % len(WORDS)] for k in range(18)) + "."))
    return verses


def main():
    corpus, output, form = sys.argv[1:4]
    # The books of the 66 in their order, by SWORD's names: the Old
    # Testament generated, the New read from the book files.
    books = []
    for row in sorted((row for row in rows() if row["n66"]), key=lambda row: int(row["n66"])):
        if row["nt"] == "yes":
            books.append((row["sword"], corpus_verses(os.path.join(corpus, row["file"] + ".txt"))))
        else:
            books.append((row["sword"], generated_verses(int(row["n66"]) - 1)))
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        if form == "csv":
            out.write("Book,Chapter,Verse,Text\n")
        for book, verses in books:
            for chapter, verse, text in verses:
                if form == "imp":
                    out.write(f"$$${book} {chapter}:{verse}\n{text}\n")
                else:
                    out.write(f'"{book}",{chapter},{verse},"' + text.replace('"', '""') + '"\n')


if __name__ == "__main__":
    main()
