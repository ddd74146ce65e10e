# Sourced by the benchmark scripts: sets books to the 27 book names in
# canonical order, as the book table of the program states them.
book_table="$(dirname "${BASH_SOURCE[0]}")/../search/book_table.cpp"
mapfile -t books < <(grep -o '"[0-9A-Za-z]*"' "$book_table" | tr -d '"')
if [ "${#books[@]}" -ne 27 ]; then
    echo "expected 27 book names in $book_table, found ${#books[@]}" >&2
    exit 1
fi
