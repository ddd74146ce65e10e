#!/usr/bin/env bash
# The importer's swap of the books with real system calls made to fail by
# strace, each call under all its names: renames (rename, renameat,
# renameat2) and syncs (fsync, fdatasync) failing from each one on, or the
# program killed at each; removals (unlink, unlinkat; rmdir) failing; a
# listing (openat or getdents64) failing with ENOENT, with and without
# --force, alone and with a rename failing after it. After the faulty run
# the folder holds the old text or the new one whole (with the dictionary
# built, its books with the forms index made of them), or a search there is
# refused; "nothing was written" is said only of the old text; and one run
# of the same import with --force, free of faults, leaves the new text, no
# scratch folder and the result files as they were.
# Part "faults": those cases, and a second import beside one held in its
# renames (stopped there by strace). Part "searches": a search beside an
# import held in its renames, in a folder that a killed import left, and
# beside twenty imports of the two texts in turn, some of them killed: each
# counts the old text or the new one, or is refused (32, 33).
# Usage: swap_acceptance.sh faults|searches IMPORT SHORT SAMPLE_SOURCE SCRATCH_DIR
# Exits 77 (a skip) when strace is missing or cannot trace here, and in the
# part "searches" when the editions take no lock on slownik.
set -euo pipefail
part=$1
import=$2
short=$3
sample=$4
scratch=$5
skip() {
  echo "swap_acceptance.sh: Skipped"
  echo "$*"
  exit 77
}
command -v strace > /dev/null || skip "strace not found (strace)"
strace -f -o /dev/null true 2> /dev/null || skip "strace cannot trace here (ptrace is not permitted)"
rm -rf "$scratch"
mkdir -p "$scratch"
# The processes this script started in the background end with it: a
# held import would stay stopped for ever.
background=()
cleanup() {
  local pid
  for pid in "${background[@]}"; do kill -KILL "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# forget PID...: these have ended, and their numbers may be another's.
forget() {
  local pid kept=()
  for pid in "${background[@]}"; do [[ " $* " == *" $pid "* ]] || kept+=("$pid"); done
  background=("${kept[@]}")
}
# traced OPTION...: strace with these options. A sanitized build's leak
# check cannot work under ptrace: it is off in the programs traced.
traced() { ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace "$@"; }
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "FAIL: $*" >&2; exit 1; }
started=$SECONDS

# The calls of each kind, by all their names.
renames=rename,renameat,renameat2
syncs=fsync,fdatasync
unlinks=unlink,unlinkat

# The two texts: the sample, and the sample with one word more in every
# verse, so that every book differs and so does every count of that word.
old_src=$sample
new_src=$scratch/new.imp
sed -E '/^(\$\$\$|<)/!s/$/ Jezus/' "$sample" > "$new_src"

# search DIR NAME: a search for Jezus in DIR with the keys on a pipe, its
# reference list into slownik/dat/NAME.dat, its screen into
# $scratch/NAME.screen; sets search_status.
search() {
  search_status=0
  (cd "$1" && printf 'Jezus\r%s\r\r' "$2" | "$short" > "$scratch/$2.screen" 2>&1) || search_status=$?
}
# count_shown NAME: the count on the screen of the search NAME.
count_shown() { sed -n 's/.*Slowo to wystepuje w NT \([0-9]*\) razy.*/\1/p' "$scratch/$1.screen"; }

# Each text imported into a folder of its own: the books' checksums and a
# search's reference list, which tell the two texts apart.
ref=$scratch/ref
for text in old new; do
  src=$old_src
  [ $text = old ] || src=$new_src
  "$import" "$src" "$ref/$text" > "$scratch/log" 2>&1 || die "the import of the $text text failed: $(cat "$scratch/log")"
  search "$ref/$text" ref
  [ "$search_status" -eq 0 ] || die "a search in the $text text ended with $search_status"
  mv "$ref/$text/slownik/dat/ref.dat" "$ref/$text.list"
  count_shown ref > "$ref/$text.count"
done
books=()
for file in "$ref"/old/*.txt; do books+=("$(basename "$file")"); done
[ "$(cd "$ref/new" && echo *.txt)" = "${books[*]}" ] || die "the two texts have different books"
# books_sums DIR: "SUM  NAME" of each book file DIR holds.
books_sums() { (cd "$1" && md5sum -- "${books[@]}" 2> /dev/null) || true; }
old_sums=$(books_sums "$ref/old")
new_sums=$(books_sums "$ref/new")
[ -z "$(comm -12 <(cut -d' ' -f1 <<<"$old_sums" | sort) <(cut -d' ' -f1 <<<"$new_sums" | sort))" ] \
  || die "a book is the same in both texts, so a mix could pass for one of them"
! cmp -s "$ref/old.list" "$ref/new.list" && [ "$(cat "$ref/old.count")" != "$(cat "$ref/new.count")" ] \
  || die "a search finds the same in both texts"

# With the dictionary built, each text has its forms index, slownik/formy.txt,
# a file of the same swap: a text is whole only with an index whose header
# names each of its books with the size and time it has.
indexed=false
[ ! -f "$ref/old/slownik/formy.txt" ] || indexed=true
# index_fits DIR: DIR's index names every book of DIR as it stands.
index_fits() {
  local header fields field name size modified named=0
  [ -f "$1/slownik/formy.txt" ] || return 1
  header=$(head -n 1 "$1/slownik/formy.txt" | tr -d '\r')
  IFS=$'\t' read -r -a fields <<<"$header"
  for field in "${fields[@]:2}"; do
    read -r name size modified <<<"$field"
    [ "$(stat -c '%s %Y' "$1/$name" 2> /dev/null)" = "$size $modified" ] || return 1
    named=$((named + 1))
  done
  [ "$named" -eq "${#books[@]}" ]
}

# text_in DIR: old or new when DIR holds that text's books (and their
# index), else mix.
text_in() {
  local sums
  sums=$(books_sums "$1")
  if $indexed && ! index_fits "$1"; then echo mix
  elif [ "$sums" = "$old_sums" ]; then echo old; elif [ "$sums" = "$new_sums" ]; then echo new; else echo mix; fi
}

# where DIR: which text each book is, in DIR and in its scratch folders,
# and the journal's phase, for a failure's message.
where() {
  local place file sum text out=""
  for place in "" ntsearch-import.new ntsearch-import.old; do
    [ -z "$place" ] || [ -d "$1/$place" ] || continue
    declare -A count=([old]=0 [new]=0 [other]=0 [missing]=0)
    for file in "${books[@]}"; do
      file=$1/${place:+$place/}$file
      if [ ! -f "$file" ]; then count[missing]=$((count[missing] + 1)); continue; fi
      sum=$(md5sum < "$file")
      text=other
      ! grep -q "^${sum%% *} " <<<"$old_sums" || text=old
      ! grep -q "^${sum%% *} " <<<"$new_sums" || text=new
      count[$text]=$((count[$text] + 1))
    done
    out+="${place:-the folder}: ${count[old]} old, ${count[new]} new, ${count[other]} other, ${count[missing]} missing; "
    unset count
  done
  [ ! -f "$1/ntsearch-import.new/journal" ] || out+="journal: $(sed -n 2p "$1/ntsearch-import.new/journal"); "
  ! $indexed || index_fits "$1" || out+="the forms index does not fit the books"
  echo "$out"
}

# results DIR: the result folders' entries and their files' checksums (the
# forms index, which goes with the books, aside).
results() {
  (cd "$1" && find slownik ! -path slownik/formy.txt | sort &&
    find slownik -type f ! -path slownik/formy.txt -exec md5sum {} + | sort)
}
# everything DIR: every entry below DIR, with each file's checksum.
everything() { (cd "$1" && find . | sort && find . -type f -exec md5sum {} + | sort); }

# A folder holding the old text and two result files, for one case: a copy
# that keeps the times, which the old text's index names.
dir=$scratch/case
fresh_folder() {
  rm -rf "$dir"
  cp -rp "$ref/old" "$dir"
  cp "$ref/old.list" "$dir/slownik/dat/wynik.dat"
  printf 'kept\r\n' > "$dir/slownik/wrs/wynik.wrs"
}
fresh_folder
results_before=$(results "$dir")

# no_scratch NAME: the case folder holds no scratch folder.
no_scratch() {
  [ ! -e "$dir/ntsearch-import.new" ] && [ ! -e "$dir/ntsearch-import.old" ] \
    || fail "$1: a scratch folder is left: $(where "$dir")"
}

# The next run: the same import with --force, free of faults, leaves the
# new text, no scratch folder and the result files as they were.
next_run() {
  local name=$1 status=0 told
  "$import" --force "$new_src" "$dir" > /dev/null 2> "$scratch/err" || status=$?
  told=$(tr '\n' '|' < "$scratch/err")
  [ "$status" -eq 0 ] && [ "$(text_in "$dir")" = new ] \
    || fail "$name, then a clean run: status $status, $(where "$dir"); it said: $told"
  no_scratch "$name, then a clean run"
  [ "$(results "$dir")" = "$results_before" ] || fail "$name, then a clean run: the result files changed"
}

# hold K SRC: the import of SRC into the case folder with --force, stopped
# by strace at its Kth rename, in the background; held is the import's
# process, tracer strace's.
hold() {
  rm -f "$scratch/held.trace"
  traced -f -o "$scratch/held.trace" -e trace=$renames -e "inject=$renames:signal=SIGSTOP:when=$1" \
    "$import" --force "$2" "$dir" > /dev/null 2> "$scratch/held.err" &
  tracer=$!
  background+=("$tracer")
  local tries
  for ((tries = 0; tries < 500; tries++)); do
    held=$(awk '/--- stopped by SIGSTOP ---/ { print $1; exit }' "$scratch/held.trace" 2> /dev/null || true)
    [ -z "$held" ] || { background+=("$held"); return 0; }
    sleep 0.01
  done
  die "the import was not held at its ${1}th rename"
}
# release: the held import goes on to its end; sets held_status.
release() {
  kill -CONT "$held"
  held_status=0
  wait "$tracer" || held_status=$?
  forget "$tracer" "$held"
}

# strace_options INJECTION...: strace's options that trace into
# $scratch/trace the calls that each INJECTION (CALLS:WHAT) names and
# tamper with them as it says; with path set, only the calls on that path.
# The stops of seccomp's filter are cheaper, but no signal is injected at
# them.
strace_options() {
  options=(-f -o "$scratch/trace")
  local injection calls="" seccomp=true
  for injection in "$@"; do
    calls+=${calls:+,}${injection%%:*}
    options+=(-e "inject=$injection")
    [[ $injection != *signal=* ]] || seccomp=false
  done
  options+=(-e "trace=$calls")
  ! $seccomp || options+=(--seccomp-bpf)
  [ -z "${path:-}" ] || options+=(-P "$path")
}

# count CALLS OPTION...: how many of CALLS a clean import of the new text
# with OPTIONS into a fresh folder makes. With on set, the numbers, among
# them all, of those whose descriptor is that folder.
count() {
  local calls=$1 n
  shift
  fresh_folder
  options=(-f -y -o "$scratch/trace" -e "trace=$calls" --seccomp-bpf)
  [ -z "${path:-}" ] || options+=(-P "$path")
  traced "${options[@]}" "$import" "$@" "$new_src" "$dir" > /dev/null 2>&1 || true
  grep -E "^[0-9]+ +(${calls//,/|})\(" "$scratch/trace" > "$scratch/calls" || die "a clean import makes no call of $calls"
  if [ -n "${on:-}" ]; then
    awk -v folder="<$on>," 'index($0, folder) { print NR }' "$scratch/calls"
  else
    wc -l < "$scratch/calls"
  fi
}

# A folder that a kill left in the middle of its renames, and a search
# there: editions that read the journal refuse it (33). While they do not
# read it, the journal's phase alone says whether they are to refuse it.
(traced -f -o /dev/null -e inject=$renames:signal=SIGKILL:when=40 "$import" --force "$new_src" "$dir" > /dev/null 2>&1
  exit $?) 2> /dev/null || true
[ "$(text_in "$dir")" = mix ] || die "a kill at the 40th rename left no mix to try the searches on: $(where "$dir")"
search "$dir" probe
editions_read_journal=false
[ "$search_status" -ne 33 ] || editions_read_journal=true
taken_from_journal=0

# refused DIR: a search in DIR is refused (33), or, while the editions do
# not read the journal, its phase is one in which they are to refuse.
refused() {
  search "$1" probe
  rm -f "$1/slownik/dat/probe.dat"
  [ "$search_status" -ne 33 ] || return 0
  ! $editions_read_journal || return 1
  grep -qxE 'phase (moving aside|moving in)' "$1/ntsearch-import.new/journal" 2> /dev/null || return 1
  taken_from_journal=$((taken_from_journal + 1))
}

# attempt NAME HIT INJECTION... -- OPTION...: in a fresh folder, the import
# of the new text with OPTIONS, under each INJECTION (see strace_options).
# HIT yes when a fault must come (else the case tries nothing), no when its
# point is past the last call. Then the three checks: the books are one
# text or the searches refuse them, "nothing was written" only of the old
# text (and of no text but the old one without --force, and status 0 only
# with the new one), the result files as they were; then the next run's.
attempt() {
  local name=$1 hit=$2 injections=() keep=yes
  shift 2
  while [ "$1" != -- ]; do injections+=("$1"); shift; done
  shift
  [[ " $* " != *" --force "* ]] || keep=no
  fresh_folder
  strace_options "${injections[@]}"
  local status=0 came=no text said=no told
  (traced "${options[@]}" "$import" "$@" "$new_src" "$dir" > /dev/null 2> "$scratch/err"; exit $?) 2> /dev/null || status=$?
  if [[ ${injections[*]} == *signal=SIGKILL* ]]; then
    [ "$status" -ne 137 ] || came=yes
  else
    ! grep -q '(INJECTED)' "$scratch/trace" || came=yes
  fi
  [ "$came" = "$hit" ] || { fail "$name: a fault came: $came, expected: $hit (status $status)"; return; }

  text=$(text_in "$dir")
  ! grep -q 'nothing was written' "$scratch/err" || said=yes
  told=$(tr '\n' '|' < "$scratch/err")
  if [ "$text" = mix ] && ! refused "$dir"; then
    fail "$name: the books are a mix ($(where "$dir")) and a search there is not refused (status $search_status); the import said: $told"
  fi
  [ $said = no ] || [ "$text" = old ] || fail "$name: said nothing was written, but $(where "$dir"); it said: $told"
  [ "$status" -ne 0 ] || [ "$text" = new ] || fail "$name: ended with 0, but $(where "$dir"); it said: $told"
  [ $keep = no ] || [ "$text" = old ] || fail "$name: without --force the books were replaced: $(where "$dir"); it said: $told"
  [ "$(results "$dir")" = "$results_before" ] || fail "$name: the result files changed: $(results "$dir" | tr '\n' ' ')"
  next_run "$name"
}
yes_if() { if (("$1")); then echo yes; else echo no; fi; }

# Each kind of call failing from each of its calls on (renames also past the
# last), and the program killed at each rename and each sync.
faults_in_calls() {
  local n made
  made=$(count $renames --force)
  for ((n = 1; n <= made + 1; n++)); do
    attempt "renames failing from the ${n}th on" "$(yes_if "n <= made")" "$renames:error=EIO:when=$n+" -- --force
  done
  for ((n = 1; n <= made; n++)); do
    attempt "a kill at the ${n}th rename" yes "$renames:signal=SIGKILL:when=$n" -- --force
  done
  made=$(count $syncs --force)
  for ((n = 1; n <= made; n++)); do
    attempt "syncs failing from the ${n}th on" yes "$syncs:error=EIO:when=$n+" -- --force
    attempt "a kill at the ${n}th sync" yes "$syncs:signal=SIGKILL:when=$n" -- --force
  done
  made=$(count $unlinks --force)
  for ((n = 1; n <= made; n++)); do
    attempt "removals failing from the ${n}th on" yes "$unlinks:error=EIO:when=$n+" -- --force
  done
  made=$(count rmdir --force)
  for ((n = 1; n <= made; n++)); do
    attempt "folder removals failing from the ${n}th on" yes "rmdir:error=EIO:when=$n+" -- --force
    attempt "the ${n}th folder removal failing" yes "rmdir:error=EIO:when=$n" -- --force
  done
}

# A listing of the data folder that fails with ENOENT is no empty folder:
# its opening or its reading failing, with and without --force; and its
# reading failing with the 10th rename failing too, so that books not moved
# aside would be lost when the new ones are taken back.
missing_listings() {
  local n made force calls
  for force in --force ""; do
    for calls in openat getdents64; do
      made=$(path=$dir count $calls $force)
      for ((n = 1; n <= made; n++)); do
        path=$dir attempt "the folder's ${n}th $calls failing with ENOENT${force:+, $force}" yes "$calls:error=ENOENT:when=$n" -- $force
      done
    done
  done
  for n in $(on=$dir count getdents64 --force); do
    attempt "the ${n}th listing failing with ENOENT (one of the folder's), and the 10th rename" yes \
      "getdents64:error=ENOENT:when=$n" "$renames:error=EIO:when=10" -- --force
  done
}

# A second import beside one held in its renames (its 10th, while it moves
# the old books aside): it says that another import is running and changes
# nothing; with --wait it runs once the first has ended; and when the first
# is killed meanwhile, it finishes the first one's swap, then its own.
second_imports() {
  local status before
  fresh_folder
  hold 10 "$new_src"
  before=$(everything "$dir")
  status=0
  "$import" --force "$old_src" "$dir" > /dev/null 2> "$scratch/err" || status=$?
  [ "$status" -eq 1 ] && grep -q 'another import is running in' "$scratch/err" \
    || fail "a second import beside a running one: status $status, it said: $(cat "$scratch/err")"
  [ "$(everything "$dir")" = "$before" ] || fail "a second import beside a running one changed the folder"
  release
  [ "$held_status" -eq 0 ] && [ "$(text_in "$dir")" = new ] \
    || fail "the import beside which a second one ran: status $held_status, $(where "$dir"): $(cat "$scratch/held.err")"
  no_scratch "a second import beside a running one"

  fresh_folder
  hold 10 "$new_src"
  "$import" --wait --force "$old_src" "$dir" > /dev/null 2> "$scratch/err" &
  local second=$!
  background+=("$second")
  sleep 0.2
  kill -0 "$second" 2> /dev/null || fail "a second import with --wait ended while the first one ran: $(cat "$scratch/err")"
  release
  status=0
  wait "$second" || status=$?
  forget "$second"
  [ "$held_status" -eq 0 ] && [ "$status" -eq 0 ] && [ "$(text_in "$dir")" = old ] \
    || fail "a second import with --wait: statuses $held_status and $status, $(where "$dir"): $(cat "$scratch/err")"
  no_scratch "a second import with --wait"
  [ "$(results "$dir")" = "$results_before" ] || fail "a second import with --wait: the result files changed"

  fresh_folder
  hold 10 "$new_src"
  "$import" --wait --force "$new_src" "$dir" > /dev/null 2> "$scratch/err" &
  second=$!
  background+=("$second")
  sleep 0.2
  kill -KILL "$held"
  wait "$tracer" 2> /dev/null || true
  forget "$tracer" "$held"
  status=0
  wait "$second" || status=$?
  forget "$second"
  [ "$status" -eq 0 ] && [ "$(text_in "$dir")" = new ] \
    && grep -q 'an import stopped while it moved the books: the old text was put back' "$scratch/err" \
    || fail "a second import with --wait beside one killed: status $status, $(where "$dir"): $(cat "$scratch/err")"
  no_scratch "a second import with --wait beside one killed"
  [ "$(results "$dir")" = "$results_before" ] || fail "a second import with --wait beside one killed: the result files changed"
}

# found TEXT NAME: the search NAME in the case folder found TEXT whole:
# its reference list and its count are that text's.
found() {
  cmp -s "$dir/slownik/dat/$2.dat" "$ref/$1.list" && [ "$(count_shown "$2")" = "$(cat "$ref/$1.count")" ]
}

# whole NAME STATUS SEARCH: the search SEARCH, which ended with STATUS,
# found one text whole, or was refused (32: the books stayed locked; 33: a
# stopped import's folder).
whole() {
  case $2 in
    0) found old "$3" || found new "$3" \
         || fail "$1: the search found neither text, it counted $(count_shown "$3"): $(head -c 300 "$dir/slownik/dat/$3.dat" | tr '\r\n' '  ')" ;;
    32 | 33) ;;
    *) fail "$1: the search ended with $2: $(tr -s '\r\n' '  ' < "$scratch/$3.screen" | tail -c 300)" ;;
  esac
}

searches_beside_imports() {
  # A search beside an import held in its renames (its 40th, while it
  # moves the new books in) waits for it and finds the new text.
  fresh_folder
  hold 40 "$new_src"
  (search "$dir" held; exit "$search_status") &
  local searcher=$!
  background+=("$searcher")
  sleep 0.2
  kill -0 "$searcher" 2> /dev/null || fail "a search beside an import held in its renames did not wait for it"
  release
  local status=0
  wait "$searcher" || status=$?
  forget "$searcher"
  [ "$status" -eq 0 ] && found new held \
    || fail "a search beside an import held in its renames: status $status, it counted $(count_shown held), $(where "$dir")"
  rm -f "$dir/slownik/dat/held.dat"

  # In the folder that a killed import left, a search is refused and
  # writes nothing.
  (traced -f -o /dev/null -e inject=$renames:signal=SIGKILL:when=20 "$import" --force "$new_src" "$dir" > /dev/null 2>&1
    exit $?) 2> /dev/null || true
  search "$dir" left
  [ "$search_status" -eq 33 ] || fail "a search in a folder that a killed import left: status $search_status, $(where "$dir")"
  [ "$search_status" -eq 33 ] || rm -f "$dir/slownik/dat/left.dat"
  [ "$(results "$dir")" = "$results_before" ] || fail "a refused search changed the result files: $(diff <(echo "$results_before") <(results "$dir") | tr "\n" " ")"
  next_run "a killed import"

  # Searches in a loop beside twenty imports of the two texts in turn,
  # every third killed at a rename, which the next one finishes.
  local stop=$scratch/stop outcomes=$scratch/outcomes
  rm -f "$stop" "$outcomes"
  (
    k=0
    failures=0
    while [ ! -e "$stop" ]; do
      k=$((k + 1))
      search "$dir" "s$k"
      echo "$search_status" >> "$outcomes"
      whole "the search $k beside imports" "$search_status" "s$k"
      rm -f "$dir/slownik/dat/s$k.dat" "$scratch/s$k.screen"
    done
    exit "$failures"
  ) &
  local searches=$! i src
  background+=("$searches")
  for ((i = 1; i <= 20; i++)); do
    src=$new_src
    ((i % 2)) || src=$old_src
    status=0
    if ((i % 3 == 0)); then
      (traced -f -o /dev/null -e "inject=$renames:signal=SIGKILL:when=$((i * 7 % 55 + 3))" "$import" --force "$src" "$dir" \
        > /dev/null 2> "$scratch/err"; exit $?) 2> /dev/null || status=$?
      [ "$status" -eq 137 ] || fail "the import $i beside searches was not killed: status $status"
    else
      "$import" --force "$src" "$dir" > /dev/null 2> "$scratch/err" || status=$?
      [ "$status" -eq 0 ] || fail "the import $i beside searches: status $status: $(cat "$scratch/err")"
    fi
  done
  touch "$stop"
  status=0
  wait "$searches" || status=$?
  forget "$searches"
  failures=$((failures + status))
  local ran
  ran=$(wc -l < "$outcomes")
  [ "$ran" -ge 20 ] || fail "only $ran searches ran beside the imports"
  echo "$ran searches beside 20 imports: $(sort "$outcomes" | uniq -c | awk '{ printf "%s%d ended with %s", (NR > 1 ? ", " : ""), $1, $2 }')"
  next_run "searches beside imports"
}

case $part in
  faults)
    faults_in_calls
    missing_listings
    second_imports
    $editions_read_journal \
      || echo "the editions do not read the journal yet: $taken_from_journal mixed folders were taken as refused by its phase"
    ;;
  searches)
    cp -r "$ref/old" "$scratch/probe"
    traced -f -o "$scratch/trace" -e trace=flock sh -c "cd '$scratch/probe' && printf 'Jezus\rlock\r\r' | '$short'" \
      > /dev/null 2>&1 || true
    grep -q 'flock(' "$scratch/trace" || skip "the editions take no lock on slownik"
    searches_beside_imports
    ;;
  *) die "usage: $0 faults|searches IMPORT SHORT SAMPLE_SOURCE SCRATCH_DIR" ;;
esac
[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "every case left the old text or the new one, or a folder the searches refuse, and the next run the new text ($((SECONDS - started)) s)"
