#!/usr/bin/env bash
# Packs the built tree into a .deb, unpacks it into a temporary root and checks what a desktop
# gets from it: the program answering --version as the packaged build, a valid desktop entry and
# AppStream metainfo, the icon at every size, a man page that formats cleanly, and dependencies
# that dpkg-shlibdeps computed, with a Debian changelog of the release notes.
#   package_test.sh CPACK_CONFIG VERSION LOCAL_PROGRAM
set -euo pipefail
config="$1"
version="$2"
local_program="$3"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cpack --config "$config" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
fi
deb="$work/out/quillon_${version}_amd64.deb"
[[ -f "$deb" ]] || { ls -R "$work/out" >&2; echo "FAIL: no $deb" >&2; exit 1; }

root="$work/root"
dpkg-deb -x "$deb" "$root"

# The program: the packaged build says so; the local build of the same tree does not. Neither
# needs a display for it, nor writes anything to the user's folders.
home="$work/home"
mkdir -p "$home"
quiet_env=(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home")
packaged="$("${quiet_env[@]}" "$root/usr/bin/quillon" --version)" ||
  fail "the unpacked program failed on --version"
[[ "$packaged" == "Quillon $version (deb)" ]] || fail "packaged --version printed '$packaged'"
local_version="$("${quiet_env[@]}" "$local_program" --version)"
[[ "$local_version" == "Quillon $version (development)" ]] ||
  fail "local --version printed '$local_version'"
"${quiet_env[@]}" "$root/usr/bin/quillon" --help | grep -q -- "--version" ||
  fail "--help does not list --version"
[[ -z "$(ls -A "$home")" ]] || fail "--version or --help wrote to HOME: $(ls -A "$home")"
if "$root/usr/bin/quillon" --no-such-option >/dev/null 2>&1; then
  fail "an unknown option was accepted"
fi

desktop="$root/usr/share/applications/com.quillon.app.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused the desktop entry"
grep -qx "Exec=quillon" "$desktop" || fail "the desktop entry does not start quillon"

metainfo="$root/usr/share/metainfo/com.quillon.app.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused the metainfo"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo lacks release $version"

icons="$root/usr/share/icons/hicolor"
[[ -f "$icons/scalable/apps/com.quillon.app.svg" ]] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256 512; do
  png="$icons/${size}x${size}/apps/com.quillon.app.png"
  # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
  dims="$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{print $3*256+$4 "x" $7*256+$8}')"
  [[ "$dims" == "${size}x${size}" ]] || fail "icon $png is '$dims', not ${size}x${size}"
done

man_page="$root/usr/share/man/man1/quillon.1.gz"
man_warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$man_page" 2>&1 >/dev/null)"
[[ -z "$man_warnings" ]] || fail "the man page formats with warnings: $man_warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man_page" 2>/dev/null | grep -q -- "--version" ||
  fail "the man page does not describe --version"
# apropos and whatis read the NAME line.
lexgrog "$man_page" | grep -q '"quillon - ' || fail "the man page's NAME line is not indexed"

zcat "$root/usr/share/doc/quillon/changelog.gz" >"$work/changelog"
logged="$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1)"
[[ "$logged" == "$version" ]] || fail "the changelog's newest entry is '$logged'"

depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libwebkit2gtk-4.1-0 libgtk-3-0 libudev1 libcurl4 libsodium23; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
grep -q "libc6 (>= " <<<"$depends" || fail "Depends has no computed version of libc6: $depends"

# Nothing outside /usr, and nothing of the tree's tests or tools.
unexpected="$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$' || true)"
[[ -z "$unexpected" ]] || fail "files outside /usr: $unexpected"
mapfile -t programs < <(dpkg-deb -c "$deb" | awk '{print $6}' | grep '^\./usr/bin/.')
[[ "${programs[*]}" == "./usr/bin/quillon" ]] || fail "programs in the package: ${programs[*]}"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package ok: $(basename "$deb"), Depends: $depends"
