#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: show_difference.sh A B
#
# Shows how two builds of one artifact differ: a .deb, a .zip, an installer or any file,
# or two folders. diffoscope's report when it is installed (Debian package diffoscope);
# else the archive members, then the files that differ, with their modes, owners and
# dates, and for programs (ELF or PE) the sections whose bytes differ.
set -uo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 A B" >&2
    exit 2
fi
a=$(realpath "$1")
b=$(realpath "$2")

if command -v diffoscope >/dev/null; then
    diffoscope --no-progress --max-report-size 200000 "$a" "$b"
    exit 0
fi
echo "(diffoscope is not installed: the differences, member by member)"
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT

# sections FILE: one line a section, "name sha256", of an ELF or PE program.
sections() {
    local file=$1 name
    objdump -h "$file" 2>/dev/null | awk '$1 ~ /^[0-9]+$/ { print $2 }' | while read -r name; do
        printf '%s %s\n' "$name" "$(objcopy -O binary --only-section="$name" "$file" /dev/stdout 2>/dev/null | sha256sum | cut -c1-16)"
    done
}

compare_files() {
    local x=$1 y=$2 label=$3
    cmp -s "$x" "$y" && return 0
    echo "  differs: $label ($(stat -c %s "$x") and $(stat -c %s "$y") bytes, first at byte $(cmp "$x" "$y" 2>/dev/null | awk '{ print $5 }' | tr -d ,))"
    case $(file -b "$x") in
        ELF* | PE32*)
            diff <(sections "$x") <(sections "$y") | sed -n 's/^[<>] /    section /p'
            ;;
    esac
}

compare_trees() {
    local x=$1 y=$2
    diff <(cd "$x" && find . -printf '%M %u %g %TY-%Tm-%Td %p\n' | sort -k5) \
        <(cd "$y" && find . -printf '%M %u %g %TY-%Tm-%Td %p\n' | sort -k5) |
        sed -n 's/^[<>] /  entry /p'
    local path
    while IFS= read -r -d '' path; do
        [[ -f $y/$path ]] && compare_files "$x/$path" "$y/$path" "$path"
    done < <(cd "$x" && find . -type f -print0 | sort -z)
}

# unpack ARTIFACT DIR: its contents, as far as this script knows how to open them.
unpack() {
    local artifact=$1 dir=$2 member
    mkdir -p "$dir"
    case $artifact in
        *.deb)
            echo "members of $(basename "$artifact"): $(ar t "$artifact" | tr '\n' ' ')"
            (cd "$dir" && ar x "$artifact")
            for member in "$dir"/*.tar*; do
                mkdir -p "$member.d"
                tar -tvf "$member" >"$member.list"
                tar -xf "$member" -C "$member.d"
            done
            ;;
        *.zip)
            unzip -Z -l "$artifact" | sed '1d;$d' >"$dir/listing"
            unzip -q "$artifact" -d "$dir/files"
            ;;
        *) cp -- "$artifact" "$dir/" ;;
    esac
}

if [[ -d $a ]]; then
    compare_trees "$a" "$b"
    exit 0
fi
case $a in
    *.deb | *.zip)
        unpack "$a" "$scratch/a"
        unpack "$b" "$scratch/b"
        for listing in $(cd "$scratch/a" && find . -name '*.list' -o -name listing); do
            diff "$scratch/a/$listing" "$scratch/b/$listing" | sed -n "s|^\\([<>]\\) |  ${listing#./} \\1 |p"
        done
        compare_trees "$scratch/a" "$scratch/b"
        ;;
    *) compare_files "$a" "$b" "$(basename "$a")" ;;
esac
