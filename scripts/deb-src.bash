# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
# shellcheck shell=bash
# Sourced, not run, by scripts/install-deps (for its qt-windows list) and
# scripts/build-qt-windows: `add_deb_src` makes sure `apt-get source` finds Debian 12's
# source packages (qtbase for Qt for Windows and for the source archive a release offers).
#
# When apt reads no deb-src entry for bookworm's main, it writes one, for the same Debian
# mirrors and suites the machine takes its binary packages from (a deb822
# debian.sources or a classic sources.list alike), into
# /etc/apt/sources.list.d/qoru-deb-src.sources, and reads its indexes; when an entry is
# there but its indexes were never read (an update that failed), it only reads them.
# Otherwise it changes nothing: run again, it adds nothing. Not root, it asks sudo.

deb_src_list=/etc/apt/sources.list.d/qoru-deb-src.sources

# "KIND URI SUITE FILE" of each of apt's index targets of Debian 12's main.
# shellcheck disable=SC2016 # apt fills in the $(FIELD)s
_deb_src_targets() {
  apt-get indextargets --format '$(CREATED_BY) $(REPO_URI) $(RELEASE) $(COMPONENT) $(FILENAME)' 2>/dev/null |
    awk '$3 ~ /^bookworm(-updates|-security)?$/ && $4 == "main" { print $1, $2, $3, $5 }'
}

add_deb_src() {
  local sudo=() targets
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  targets=$(_deb_src_targets)
  if grep -q '^Sources [^ ]* bookworm ' <<<"$targets"; then
    # Configured: read its indexes unless they are there.
    awk '$1 == "Sources" { print $4 }' <<<"$targets" | while read -r file; do
      [[ -e $file ]] || exit 1
    done && return 0
  else
    # One stanza per mirror, with the suites the machine uses there.
    local entry
    entry=$(awk '$1 == "Packages" { suites[$2] = suites[$2] (suites[$2] == "" ? "" : " ") $3 }
      END { for (uri in suites) printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n", uri, suites[uri] }' \
      <<<"$targets")
    [[ -n $entry ]] || { echo "no Debian 12 (bookworm) mirror in apt's sources: add a deb-src entry for one yourself" >&2; return 1; }
    echo "adding Debian's source packages to apt's sources: $deb_src_list" >&2
    printf '%s\n' "$entry" | "${sudo[@]}" tee "$deb_src_list" >/dev/null
  fi
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
}
