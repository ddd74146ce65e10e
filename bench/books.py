"""The book table, search/books.tsv, as the scripts read it: one dict a row,
by the names of the header row's columns; a field of - is empty."""

import csv
import os

TABLE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "search", "books.tsv")


def rows():
    with open(TABLE, encoding="utf-8", newline="") as f:
        lines = [line for line in f if line.strip() and not line.startswith("#")]
    return [{column: "" if value == "-" else value for column, value in row.items()}
            for row in csv.DictReader(lines, delimiter="\t", quoting=csv.QUOTE_NONE)]


def new_testament():
    """The rows of the 27 books of the New Testament, in canonical order."""
    books = [row for row in rows() if row["nt"] == "yes"]
    if len(books) != 27:
        raise SystemExit(f"expected 27 books of the New Testament in {TABLE}, found {len(books)}")
    return books
