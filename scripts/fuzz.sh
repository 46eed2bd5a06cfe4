#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a fixed time, seeded from the data package and the
# test fixtures. Fails when a target finds a crash or leaks memory. The build and the runs use at
# most half the machine's cores (at least one): the targets run in batches of that many at once,
# so that a shared or loaded machine keeps its other half and each target gets a core of its own.
#
# By default (CI) only the reader-level targets run (fuzz_read_*, fuzz_match_*): they feed the
# readers and page matchers directly, thousands of inputs a second. --long adds the start-up
# targets, which run a whole start-up for every input: worth hours, not CI's seconds.
# Usage: scripts/fuzz.sh [--long] [seconds-per-target] [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
long=0
if [ "${1:-}" = "--long" ]; then long=1; shift; fi
seconds="${1:-20}"
dir="${2:-build-fuzz}"
bash scripts/setup.sh
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, the fuzz targets are not built"
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKIPORA_FUZZ=ON -DKIPORA_TESTS=OFF -DKIPORA_BENCH=OFF >/dev/null
jobs=$(( $(nproc) / 2 ))
[ "$jobs" -ge 1 ] || jobs=1
cmake --build "$dir" --target fuzzers -j"$jobs"

# Seeds: the package's files and the fixtures each target reads.
seeds="$dir/seeds"
rm -rf "$seeds" "$dir/corpus" "$dir/logs"
mkdir -p "$dir/logs"
seed() {   # seed <target> <file>...
  mkdir -p "$seeds/$1" "$dir/corpus/$1"
  local t="$1"; shift
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$seeds/$t/$(basename "$f")"; done
  return 0
}
seed fuzz_baza package/DateKP/Baza.kpb tests/fixtures/sitebase/baza_*.kpb
seed fuzz_newbaza tests/fixtures/sitebase/newbaza_three.kpb package/DateKP/Baza.kpb
seed fuzz_options package/DateKP/Options.kpb
seed fuzz_programs package/DateKP/Programs.kpb tests/fixtures/programs/Programs.kpb
seed fuzz_news tests/fixtures/news/*.txt
seed fuzz_categories
printf 'Игры\r\n-\r\n\r\n' | iconv -f UTF-8 -t CP1251 > "$seeds/fuzz_categories/two"
seed fuzz_marks
printf 'kino-portal.ru, 2\r\npublikator-kr.net, 3\r\n\r\n' > "$seeds/fuzz_marks/two"
seed fuzz_sitefiles
i=0
for f in BlackBaza Stat NoFO NoFOlist; do
  { printf "\\x$(printf %02x $i)"; cat "package/DateKP/$f.kpb"; } > "$seeds/fuzz_sitefiles/$f"
  i=$((i + 1))
done
seed fuzz_constructor
printf ' 1 2 0 1 1 0 3 2 1 0 0 1 2 1 0 1 1 0 2 1 0 0 1 1 2 0 1 0 0 1 1 2 0 1 1' > "$seeds/fuzz_constructor/code"
seed fuzz_web
printf '<html><head><title>Добавить новость</title></head><body>/engine/ Файл не найден</body></html>' |
  iconv -f UTF-8 -t CP1251 > "$seeds/fuzz_web/page"
seed fuzz_match_pages
cp "$seeds/fuzz_web/page" "$seeds/fuzz_match_pages/page"
# The reader-level targets that serve several files take the file's number as the first byte.
seed_chosen() {   # seed_chosen <target> <number> <file>...
  local t="$1" n="$2"; shift 2
  mkdir -p "$seeds/$t" "$dir/corpus/$t"
  for f in "$@"; do
    [ -f "$f" ] || continue
    { printf "\\x$(printf %02x "$n")"; cat "$f"; } > "$seeds/$t/$n-$(basename "$f")"
  done
}
seed_chosen fuzz_read_sites 0 package/DateKP/Baza.kpb tests/fixtures/sitebase/baza_*.kpb
seed_chosen fuzz_read_sites 1 package/DateKP/BlackBaza.kpb
seed_chosen fuzz_read_sites 2 package/DateKP/Stat.kpb
seed_chosen fuzz_read_sites 3 package/DateKP/NoFO.kpb
seed_chosen fuzz_read_sites 4 package/DateKP/NoFOlist.kpb
seed_chosen fuzz_read_sites 5 tests/fixtures/sitebase/newbaza_three.kpb
seed_chosen fuzz_read_settings 0 package/DateKP/Options.kpb
seed_chosen fuzz_read_settings 1 package/DateKP/Programs.kpb tests/fixtures/programs/Programs.kpb
seed_chosen fuzz_read_news 0 tests/fixtures/news/*.txt
seed_chosen fuzz_read_news 1 "$seeds/fuzz_categories/two"
seed_chosen fuzz_read_news 2 "$seeds/fuzz_marks/two"
# The journal of a write together: the first byte odd adds the end line a whole journal carries.
seed fuzz_read_journal
kept_sha1=$(printf 'kept' | sha1sum | cut -c1-40)
printf '\001KiporaKR files written together 2\nBaza.kpb .kp-AAAAAAAA .kp-BBBBBBBB 4 %s\nStat.kpb .kp-CCCCCCCC - - -\n' \
  "$kept_sha1" > "$seeds/fuzz_read_journal/whole"
printf '\001KiporaKR files written together 1\n/x/DateKP/Baza.kpb /x/DateKP/.kp-AAAAAAAA /x/DateKP/.kp-BBBBBBBB\n' \
  > "$seeds/fuzz_read_journal/last-build"
printf '\001KiporaKR files written together 2\n..%%2FMyNews%%2F0001.txt .kp-ZZZZZZZZ - - -\n' \
  > "$seeds/fuzz_read_journal/outside"
printf '\001KiporaKR files written together 1\n/p/MyNews/0001.txt /p/DateKP/.kp-AAAAAAAA /p/Other/.kp-AAAAAAAA\n' \
  > "$seeds/fuzz_read_journal/outside-last-build"
printf '\000KiporaKR files written together 2\nBaza.kpb .kp-AAAA' > "$seeds/fuzz_read_journal/torn"
# Format 3 also records the new files, each file's digest XXH3-128: put back; completed where
# the kept file is not as recorded and the targets hold the new files already; neither where the
# new ones are not whole either (copies kept beside the targets).
xxh128() { printf '%s' "$1" | xxhsum -H2 | cut -c1-32; }
printf '\001KiporaKR files written together 3\nBaza.kpb .kp-AAAAAAAA .kp-BBBBBBBB 4 %s 3 %s\nStat.kpb .kp-CCCCCCCC - - - 3 %s\n' \
  "$(xxh128 kept)" "$(xxh128 new)" "$(xxh128 new)" > "$seeds/fuzz_read_journal/whole-3"
printf '\001KiporaKR files written together 3\nBaza.kpb .kp-YYYYYYYY .kp-BBBBBBBB 4 %s 15 %s\nStat.kpb .kp-ZZZZZZZZ - - - 15 %s\n' \
  "$(xxh128 other)" "$(xxh128 'record Baza.kpb')" "$(xxh128 'record Stat.kpb')" > "$seeds/fuzz_read_journal/completed"
printf '\001KiporaKR files written together 3\nBaza.kpb .kp-AAAAAAAA .kp-BBBBBBBB 4 %s 3 %s\nStat.kpb .kp-CCCCCCCC - - - 3 %s\n' \
  "$(xxh128 other)" "$(xxh128 other)" "$(xxh128 new)" > "$seeds/fuzz_read_journal/neither"
printf '\000KiporaKR files written together 3\nBaza.kpb .kp-AAAAAAAA .kp-BBBBBBBB 4 %s 3 %s\nStat.kpb .kp-CC\000\000\000' \
  "$(xxh128 kept)" "$(xxh128 new)" > "$seeds/fuzz_read_journal/torn-3"
# Under writer's names DateKP holds a link to a file holding "kept" (.kp-LLLLLLLL), a pipe
# (.kp-FFFFFFFF) and, run as root, another user's file holding "new" (.kp-NNNNNNNN): journals
# that name them as kept or new files where a mend would otherwise put back, complete or keep
# copies; an old format's entry with no old file; a recorded size above what the program reads.
printf '\001KiporaKR files written together 3\nBaza.kpb .kp-AAAAAAAA .kp-LLLLLLLL 4 %s 3 %s\n' \
  "$(xxh128 kept)" "$(xxh128 new)" > "$seeds/fuzz_read_journal/link-kept"
# A journal that would put back, given a second name (the first byte's bit 2); the kept site
# base, which it would put back, given one (bit 4); neither whole where the copy of the kept site
# base goes after Baza.kpb.old, whose next name holds (as root) another user's copy of it.
printf '\003KiporaKR files written together 3\nBaza.kpb .kp-AAAAAAAA .kp-EEEEEEEE 15 %s 3 %s\n' \
  "$(xxh128 'record Baza.kpb')" "$(xxh128 new)" > "$seeds/fuzz_read_journal/journal-linked"
printf '\005KiporaKR files written together 3\nBaza.kpb .kp-AAAAAAAA .kp-EEEEEEEE 15 %s 3 %s\n' \
  "$(xxh128 'record Baza.kpb')" "$(xxh128 new)" > "$seeds/fuzz_read_journal/kept-linked"
printf '\001KiporaKR files written together 3\nBaza.kpb .kp-AAAAAAAA .kp-EEEEEEEE 5 %s 5 %s\n' \
  "$(xxh128 other)" "$(xxh128 other)" > "$seeds/fuzz_read_journal/their-copy"
printf '\001KiporaKR files written together 3\nBaza.kpb .kp-FFFFFFFF .kp-BBBBBBBB 4 %s 3 %s\n' \
  "$(xxh128 other)" "$(xxh128 new)" > "$seeds/fuzz_read_journal/pipe-new"
printf '\001KiporaKR files written together 3\nBaza.kpb .kp-NNNNNNNN .kp-BBBBBBBB 15 %s 3 %s\n' \
  "$(xxh128 'record Baza.kpb')" "$(xxh128 new)" > "$seeds/fuzz_read_journal/others-new"
printf '\001KiporaKR files written together 3\nBaza.kpb .kp-AAAAAAAA .kp-LLLLLLLL 4 %s 3 %s\nStat.kpb .kp-FFFFFFFF - - - 3 %s\n' \
  "$(xxh128 other)" "$(xxh128 other)" "$(xxh128 new)" > "$seeds/fuzz_read_journal/neither-odd"
printf '\001KiporaKR files written together 2\nBaza.kpb .kp-ZZZZZZZZ - - -\n' > "$seeds/fuzz_read_journal/old-no-old"
printf '\001KiporaKR files written together 3\nBaza.kpb .kp-AAAAAAAA .kp-BBBBBBBB 16777217 %s 3 %s\n' \
  "$(xxh128 kept)" "$(xxh128 new)" > "$seeds/fuzz_read_journal/oversize"
# Format 4 gets its name only when whole: one cut short is damaged. Cut within its first line, or
# of an older format, it goes only where every record file has a twin among the kept ones
# (.kp-EEEEEEEE, .kp-GGGGGGGG copies, .kp-HHHHHHHH, .kp-IIIIIIII second links).
printf '\001KiporaKR files written together 4\nBaza.kpb .kp-AAAAAAAA .kp-EEEEEEEE 15 %s 3 %s\nStat.kpb .kp-CCCCCCCC .kp-IIIIIIII 15 %s 3 %s\n' \
  "$(xxh128 'record Baza.kpb')" "$(xxh128 new)" "$(xxh128 'record Stat.kpb')" "$(xxh128 new)" > "$seeds/fuzz_read_journal/whole-4"
printf '\000KiporaKR files written together 4\nBaza.kp' > "$seeds/fuzz_read_journal/torn-4"
printf '\000KiporaKR files wri' > "$seeds/fuzz_read_journal/torn-first-line"
printf '\000' > "$seeds/fuzz_read_journal/torn-empty"
printf '\000KiporaKR files written together 3\nBaza.kpb .kp-AAAAAAAA .kp-EEEEEEEE 15 %s 3 %s\nNoFO.kpb .kp-CC' \
  "$(xxh128 'record Baza.kpb')" "$(xxh128 new)" > "$seeds/fuzz_read_journal/torn-3-kept"
# Cut short, where a record file may have been renamed over: a twin named as a new file, and a
# file there that had none.
printf '\000KiporaKR files written together 3\nBaza.kpb .kp-HHHHHHHH .kp-EEEEEEEE 15 %s 3 %s\nNoFO.kpb .kp-CC' \
  "$(xxh128 'record Baza.kpb')" "$(xxh128 new)" > "$seeds/fuzz_read_journal/torn-3-twin-taken"
printf '\000KiporaKR files written together 2\nStat.kpb .kp-CCCCCCCC - - -\nNoFO.kpb .kp-CC' \
  > "$seeds/fuzz_read_journal/torn-2-had-none"
# Refused journals keep every writer's file of the user's own first: one damaged (its end line
# changed) whose lines still name the site base's files; an older build's cut short where the
# kept site base is only a copy of the same bytes (.kp-EEEEEEEE: no proof); a line giving one
# writer's name twice; and a whole journal of another format.
printf '\000KiporaKR files written together 3\nBaza.kpb .kp-AAAAAAAA .kp-BBBBBBBB 4 %s 3 %s\nend 1 %s\n' \
  "$(xxh128 kept)" "$(xxh128 new)" "$(printf x | sha1sum | cut -c1-40)" > "$seeds/fuzz_read_journal/damaged-named"
printf '\000KiporaKR files written together 3\nBaza.kpb .kp-AAAAAAAA .kp-EEEEEEEE 15 %s 3 %s\nNoFO.kpb .kp-CC' \
  "$(xxh128 'record Baza.kpb')" "$(xxh128 new)" > "$seeds/fuzz_read_journal/torn-3-copy-only"
printf '\001KiporaKR files written together 3\nBaza.kpb .kp-AAAAAAAA .kp-BBBBBBBB 4 %s 3 %s\nStat.kpb .kp-AAAAAAAA - - - 3 %s\n' \
  "$(xxh128 kept)" "$(xxh128 new)" "$(xxh128 new)" > "$seeds/fuzz_read_journal/named-twice"
printf '\001KiporaKR files written together 9\nBaza.kpb .kp-AAAAAAAA .kp-BBBBBBBB\n' > "$seeds/fuzz_read_journal/other-format"
# The first byte's fourth bit keeps every record file aside by a second name (none as a copy): a
# journal cut short then goes.
printf '\010KiporaKR files written together 3\nBaza.kpb .kp-AAAAAAAA .kp-EEEEEEEE 15 %s 3 %s\nNoFO.kpb .kp-CC' \
  "$(xxh128 'record Baza.kpb')" "$(xxh128 new)" > "$seeds/fuzz_read_journal/torn-3-linked"
printf '\010KiporaKR files wri' > "$seeds/fuzz_read_journal/torn-first-line-linked"
# This build's journal cut short is damaged; with every record file still the very file kept
# aside, the files prove the record as it is, and the start's offer is taken.
printf '\010KiporaKR files written together 4\nBaza.kp' > "$seeds/fuzz_read_journal/torn-4-linked"
# Leaks are looked for once, when a target ends (after the kept program is destroyed), with the
# system libraries' own memory left out (scripts/lsan.supp).
export ASAN_OPTIONS=detect_leaks="$(bash scripts/lsan_works.sh)" LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen
# The targets' program folders go to a RAM file system where there is one: the readers sync
# what they write, and on a disk those syncs, not the readers, would set the pace.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR="$(mktemp -d /dev/shm/kipora-fuzz.XXXXXX)"
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
targets=()
for exe in "$dir"/tests/fuzz/fuzz_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  case "$(basename "$exe")" in
    fuzz_read_*|fuzz_match_*) ;;
    *) [ "$long" = 1 ] || continue ;;
  esac
  targets+=("$exe")
done
echo "fuzz: ${#targets[@]} targets for ${seconds} s each, $jobs at once"
failed=0
for ((first = 0; first < ${#targets[@]}; first += jobs)); do
  pids=()
  names=()
  for exe in "${targets[@]:first:jobs}"; do
    name="$(basename "$exe")"
    mkdir -p "$seeds/$name" "$dir/corpus/$name"
    # -detect_leaks=0: not after every input. The reader-level targets keep one program alive on
    # purpose, so nearly every input would look like a leak to libFuzzer and run twice.
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -detect_leaks=0 \
      -artifact_prefix="$dir/logs/$name-" \
      "$dir/corpus/$name" "$seeds/$name" > "$dir/logs/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
  done
  for k in "${!pids[@]}"; do
    if wait "${pids[$k]}"; then
      log="$dir/logs/${names[$k]}.log"
      echo "fuzz: ${names[$k]}: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -1)s," \
           "$(grep -Eo 'exec/s: [0-9]+' "$log" | tail -1)"
    else
      echo "fuzz: ${names[$k]} FOUND A CRASH OR A LEAK (log $dir/logs/${names[$k]}.log)"
      tail -n 40 "$dir/logs/${names[$k]}.log"
      failed=1
    fi
  done
done
exit "$failed"
