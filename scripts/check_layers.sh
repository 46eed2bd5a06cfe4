#!/usr/bin/env bash
# The layers of src/ (lower never includes higher):
#   runtime -> platform -> forms -> the subsystems -> view -> main.cpp
# The subsystems (app sitebase post/* news texttools web programs ui) form one layer: they call
# each other through the main window. installer/ is its own program beside them: it shares
# runtime, platform and forms, and nothing of the subsystems. The platform's Qt side sits apart
# (platform/QtPlatform, ProgramLock and SessionEnd: Qt Widgets and Network, the lock of one
# running copy, the end of the session): it is only for the programs' main files. fake/ (the
# tests' stand-ins for the platform and the shell) scripts the user at modal forms, so it sits
# above forms and no program code includes it. resources/ holds the icon built into the view.
#
# Each layer is one build target (CMakeLists.txt), and a layer may include what its target
# links: tests/layers/check_layers_test.sh holds the two lists below against the targets'
# sources and links as CMake has them, so that the check and the build cannot drift apart.
#
# Fails, listing every offending line, when a file includes a header of a layer it may not, or
# names a higher layer without its header. Every file below the root that is text is read
# (.cpp, .h, an included .inl, ...). An include is resolved as the compiler resolves it: beside
# the including file first, then below the root, every "./" and "../" step taken, wherever it
# leads. Naming covers a higher layer's namespace ("namespace forms", "forms::Form") and its
# classes, structs, unions and enums, declared ("class Form1;") or named in passing ("void
# StartUp(class Form1& f);", "extern class Form1* gMain;"), also over several lines; comments,
# strings and template parameter lists aside. tests/layers plants each kind of offence.
# Usage: scripts/check_layers.sh [source-root]   (default: src)
#        scripts/check_layers.sh --targets PATH...   the target of each path below the root
#        scripts/check_layers.sh --links             "TARGET LINKED" for every pair of layers
#                                                    that may include one another
set -euo pipefail
# Every process costs: the check starts two (this shell and one perl), whatever the tree holds.
case "$0" in */*) cd "${0%/*}/.." ;; *) cd .. ;; esac

subsystems="app sitebase post news texttools web programs ui"

# The layer of a path below src/, in $layer (no subshell: the check runs over every file).
layer_of() {
  case "$1" in
    platform/QtPlatform.*|platform/ProgramLock.*|platform/SessionEnd.*) layer=platform_qt ;;
    fake/*) layer=platform_fake ;;
    resources/*) layer=view ;;
    runtime/*|platform/*|forms/*|view/*|installer/*) layer="${1%%/*}" ;;
    */*) if [[ " $subsystems " == *" ${1%%/*} "* ]]; then layer=subsystems; else layer=unknown; fi ;;
    main.cpp) layer=main ;;
    setup_main.cpp) layer=setup_main ;;
    *) layer=unknown ;;
  esac
}

# The build target of each layer.
declare -A target_of=(
  [runtime]=kipora_runtime [platform]=kipora_platform [platform_qt]=kipora_platform_qt
  [forms]=kipora_forms [platform_fake]=kipora_platform_fake [subsystems]=kipora_program
  [installer]=kipora_installer [view]=kipora_view [main]=KiporaKR [setup_main]=KiporaSetup
)
# What each layer may include besides itself: the layers its target links, directly or not.
declare -A allowed=(
  [runtime]=""
  [platform]="runtime"
  [platform_qt]="runtime platform"
  [forms]="runtime platform"
  [platform_fake]="runtime platform forms"
  [subsystems]="runtime platform forms"
  [installer]="runtime platform forms"
  [view]="runtime platform forms"
  [main]="runtime platform platform_qt forms subsystems view"
  [setup_main]="runtime platform platform_qt forms installer view"
)
# The namespaces of the layers above the runtime, for the naming check (the platform's Qt side
# shares the namespace platform: its classes are told by the class check).
declare -A namespace_layer=([platform]=platform [forms]=forms [view]=view [installer]=installer)
for ns in $subsystems; do namespace_layer[$ns]=subsystems; done

may_use() {   # may_use <from> <to>
  local ok=" $1 ${allowed[$1]} "
  [[ "$ok" == *" $2 "* ]]
}

case "${1:-}" in
  --targets)
    shift
    for path in "$@"; do
      layer_of "$path"
      echo "$path ${target_of[$layer]:-none}"
    done
    exit 0 ;;
  --links)
    for from in "${!allowed[@]}"; do
      for to in ${allowed[$from]}; do echo "${target_of[$from]} ${target_of[$to]}"; done
    done | sort
    exit 0 ;;
esac

root="${1:-src}"
here="$PWD"
cd -P "$root"
root_abs="$PWD"
cd "$here"

# Reads every text file below the root once and prints what the checks need, one fact a line
# (TAB between fields; paths below the root):
#   F file                      a text file
#   I file line target          an include of a file below the root, resolved
#   D file name                 a class, struct, union or enum defined
#   E file line name            a class, struct, union or enum named with its keyword
#   N file line namespace       a layer's namespace named
# Comments are blanked before anything is looked for, strings and character literals before
# the naming (so "class Form1" in a message is nothing); offsets and lines stay as they were.
# It becomes the perl that does this (warnings on by -w, without loading a module): run it only
# in a subshell of its own.
scan() {
  exec perl -w - "$root_abs" "$names" <<'PERL'
use strict;
my ($root, $names) = @ARGV;
my (%defined, @named);

# Every regular file below the root (symbolic links neither followed nor read), by path.
my @files;
sub walk {
    my $rel = shift;
    opendir(my $dh, $rel eq '' ? $root : "$root/$rel") or do { warn "check_layers: cannot read $root/$rel\n"; return };
    for my $name (readdir $dh) {
        next if $name eq '.' || $name eq '..';
        my $path = $rel eq '' ? $name : "$rel/$name";
        lstat("$root/$path");
        if (-d _) { walk($path); } elsif (-f _) { push @files, $path; }
    }
    closedir $dh;
}
walk('');

# A literal, a comment or a number, whichever starts first, as the compiler reads them (a
# number for its digit separators: 1'000 holds no character literal).
my $token = qr{
    (?<literal> (?:u8|u|U|L)?R"(?<delim>[^()\\\s]{0,16})\(.*?\)\k<delim>"
              | "(?:\\.|[^"\\\n])*" | '(?:\\.|[^'\\\n])*' )
  | (?<comment> //(?:[^\n\\]|\\.)* | /\*.*?\*/ )
  | \b\d[\w']*
}sx;

sub blank { my $s = shift; $s =~ s/[^\n]/ /g; return $s; }
sub line_at { my ($text, $at) = @_; return 1 + (substr($text, 0, $at) =~ tr/\n//); }

# An include target, "./" and "../" taken; undef when it leaves the root.
sub below_root {
    my $path = shift;
    my @out;
    for my $part (split m{/}, $path) {
        next if $part eq '' || $part eq '.';
        if ($part eq '..') { return undef unless @out; pop @out; next; }
        push @out, $part;
    }
    my $abs = '/' . join('/', @out);
    return undef unless index($abs, "$root/") == 0;
    return substr($abs, length($root) + 1);
}

for my $rel (sort @files) {
    open(my $fh, '<:raw', "$root/$rel") or next;
    my $raw = do { local $/; <$fh> };
    close $fh;
    next if index(substr($raw, 0, 8192), "\0") >= 0;   # a picture, not source
    print "F\t$rel\n";
    my $dir = $rel =~ m{^(.*)/} ? "$root/$1" : $root;

    # Comments out, strings kept (an include names its file in one).
    my $code = $raw;
    $code =~ s/$token/defined $+{comment} ? blank($&) : $&/ge;

    # Includes, with a line continued by a backslash; quoted ones beside the file first.
    while ($code =~ /^[ \t]*#(?:[ \t]|\\\n)*include(?:[ \t]|\\\n)*(["<])([^">\n]+)[">]/mg) {
        my ($quote, $inc, $at) = ($1, $2, $-[0]);
        my @candidates = ($inc =~ m{^/}) ? ($inc) : (($quote eq '"' ? ("$dir/$inc") : ()), "$root/$inc");
        for my $candidate (@candidates) {
            my $target = below_root($candidate);
            next unless defined $target && -f "$root/$target";
            print "I\t$rel\t", line_at($code, $at), "\t$target\n";
            last;
        }
    }

    # Strings and template parameter lists out ("template <class T>" names nothing).
    $code =~ s/$token/defined $+{literal} ? blank($&) : $&/ge;
    $code =~ s{\btemplate\s*(<(?:[^<>]++|(?1))*>)}{blank($&)}ge;

    # A definition is the name followed by its body or base list ("final" aside); an enum's by
    # its body, after its underlying type.
    while ($code =~ /\b(enum\s+(?:class|struct)|enum|class|struct|union)\s+
                     (?:(?:\[\[.*?\]\]|alignas\s*\((?:[^()]|\([^()]*\))*\))\s*)*
                     ((?:::\s*)?\w+(?:\s*::\s*\w+)*)/gsx) {
        my ($key, $name, $at, $after) = ($1, $2, $-[0], substr($code, $+[0], 400));
        $name =~ s/^.*:://s;
        next if $name =~ /^(?:final|class|struct)$/;
        my $body = $key =~ /^enum/ ? $after =~ /^\s*(?::[^;{}()]*)?\{/ : $after =~ /^\s*(?:final\s*)?(?:\{|:(?!:))/;
        if ($body) { $defined{$name} = 1; print "D\t$rel\t$name\n"; }
        else { push @named, "E\t$rel\t" . line_at($code, $at) . "\t$name\n"; }
    }
    my %seen;
    while ($code =~ /(\w\s*::\s*)?\b($names)\s*::|\bnamespace\s+(?:\w+\s*=\s*(?:::\s*)?)?($names)\b/g) {
        next if defined $1;
        my $fact = "N\t$rel\t" . line_at($code, $-[0]) . "\t" . ($2 // $3) . "\n";
        print $fact unless $seen{$fact}++;
    }
}
# Only names of src/'s own classes matter (a class of Qt or the system belongs to no layer).
for (@named) { print if /\t(\w+)\n$/ && $defined{$1}; }
PERL
}

failed=0
report() { echo "check_layers: $1"; failed=1; }

files=0
declare -A defined_in=() reported=()
includes=() named=() namespaces=()
printf -v names '%s|' "${!namespace_layer[@]}"
names="${names%|}"
while IFS=$'\t' read -r kind rel a b; do
  case "$kind" in
    F) files=$((files + 1))
       layer_of "$rel"
       [ "$layer" = unknown ] && report "$rel: a file of no known layer (add its folder to scripts/check_layers.sh)" ;;
    I) includes+=("$rel $a $b") ;;
    D) layer_of "$rel"; [[ " ${defined_in[$a]:-} " == *" $layer "* ]] || defined_in[$a]+=" $layer" ;;
    E) named+=("$rel $a $b") ;;
    N) namespaces+=("$rel $a $b") ;;
  esac
done < <(scan)

# report_once <file> <line> <text>: one report a line and kind, however often it is named there.
report_once() {
  [ -n "${reported[$1:$2:$3]:-}" ] && return
  reported[$1:$2:$3]=1
  report "$1:$2: $3"
}

for hit in "${includes[@]}"; do
  read -r rel line target <<<"$hit"
  layer_of "$rel"; from="$layer"
  layer_of "$target"; to="$layer"
  [ "$from" = unknown ] || may_use "$from" "$to" || report_once "$rel" "$line" "$from includes $target ($to)"
done

for hit in "${namespaces[@]}"; do
  read -r rel line ns <<<"$hit"
  layer_of "$rel"; from="$layer"
  [ "$from" = unknown ] && continue
  to="${namespace_layer[$ns]}"
  may_use "$from" "$to" || report_once "$rel" "$line" "$from names namespace $ns ($to)"
done

for hit in "${named[@]}"; do
  read -r rel line name <<<"$hit"
  layer_of "$rel"; from="$layer"
  [ "$from" = unknown ] && continue
  ok=0
  for to in ${defined_in[$name]}; do may_use "$from" "$to" && ok=1; done
  [ "$ok" -eq 1 ] || report_once "$rel" "$line" "$from declares class $name of${defined_in[$name]}"
done

if [ "$failed" -ne 0 ]; then
  echo "check_layers: a file reaches a higher layer (the layers are listed at the top of scripts/check_layers.sh)"
  exit 1
fi
echo "check_layers: $files files, every include keeps to its layer"
