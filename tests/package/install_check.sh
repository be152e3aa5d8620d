#!/usr/bin/env bash
# Builds the Debian package, installs it into this system as a user would, uses what it put in
# place, checks it with lintian and the metadata validators, and removes it again. Needs root and
# apt-get; scripts/test calls it only then.
set -euo pipefail
cd "$(dirname "$0")/../.."

start=$SECONDS
export DEBIAN_FRONTEND=noninteractive
deb=$(scripts/package | tail -n 1)
version=$(dpkg-deb -f "$deb" Version)
echo "package: $deb"

fail() { echo "package check failed: $*" >&2; exit 1; }

# Every part in its place, owned by root, with the modes Debian expects.
listing=$(dpkg-deb -c "$deb")
for path in ./usr/bin/sonavel ./usr/bin/sonavel-cli ./usr/share/sonavel/help/de/topic_01.html \
    ./usr/share/applications/org.sonavel.Sonavel.desktop ./usr/share/mime/packages/sonavel.xml \
    ./usr/share/icons/hicolor/scalable/apps/sonavel.svg ./usr/share/icons/hicolor/48x48/apps/sonavel.png \
    ./usr/share/metainfo/org.sonavel.Sonavel.metainfo.xml ./usr/share/doc/sonavel/copyright \
    ./usr/share/doc/sonavel/changelog.Debian.gz; do
  grep -q " $path\$" <<<"$listing" || fail "$path is not in the package"
done
odd=$(awk '$2 != "root/root" || ($1 !~ /^d/ && $1 != "-rw-r--r--" && $1 != "-rwxr-xr-x") || ($1 ~ /^d/ && $1 != "drwxr-xr-x")' <<<"$listing")
[[ -z "$odd" ]] || fail "owner or mode not as Debian wants it:
$odd"
# Every help page of both languages.
for page in help/de/*.html help/en/*.html help/style.css; do
  grep -q " ./usr/share/sonavel/$page\$" <<<"$listing" || fail "$page is not in the package"
done

# A sonavel left from an earlier run would make apt-get keep the old files.
if dpkg-query -W -f='${Status}' sonavel 2>/dev/null | grep -q 'install ok installed'; then
  apt-get remove --purge -y -qq sonavel >/dev/null
fi
installed=0
cleanup() { ((installed)) && apt-get remove --purge -y -qq sonavel >/dev/null 2>&1 || true; }
trap cleanup EXIT
apt-get install -y -qq "./$deb" >/dev/null || fail "apt-get could not install $deb"
installed=1

/usr/bin/sonavel-cli --help >/dev/null || fail "sonavel-cli --help"
answer=$(QT_QPA_PLATFORM=offscreen /usr/bin/sonavel --version) || fail "sonavel --version"
[[ "$answer" == "Sonavel $version" ]] || fail "sonavel --version says '$answer', not 'Sonavel $version'"
# The installed program finds its help pages in the package's folder, in either language (and not
# in the source tree it was built from).
for language in de en; do
  folder=$(env -u SONAVEL_HELP_DIR SONAVEL_LANGUAGE=$language /usr/bin/sonavel --help-folder) ||
    fail "sonavel finds no help pages for $language"
  [[ "$(realpath "$folder")" == /usr/share/sonavel/help/$language ]] ||
    fail "sonavel takes its $language help pages from '$folder'"
  [[ -f "$folder/topic_01.html" ]] || fail "$folder has no topic_01.html"
done

# dpkg's triggers have registered the file types and the desktop entry that opens them; a fresh
# XDG environment so that only the system's folders count.
[[ -f /usr/share/mime/application/x-sonavel-audiogram.xml ]] || fail "the MIME database lacks application/x-sonavel-audiogram"
xdg=$(mktemp -d)
trap 'rm -rf "$xdg"; cleanup' EXIT
for type in application/x-sonavel-audiogram application/x-sonavel-calibration; do
  handler=$(env -i PATH="$PATH" HOME="$xdg" XDG_CONFIG_HOME="$xdg/config" XDG_DATA_HOME="$xdg/data" \
    XDG_CONFIG_DIRS=/etc/xdg XDG_DATA_DIRS=/usr/share xdg-mime query default "$type")
  [[ "$handler" == org.sonavel.Sonavel.desktop ]] || fail "xdg-mime names '$handler' for $type"
done

lintian --fail-on error "$deb" || fail "lintian"
appstreamcli validate --no-net /usr/share/metainfo/org.sonavel.Sonavel.metainfo.xml >/dev/null ||
  fail "appstreamcli validate"
desktop-file-validate /usr/share/applications/org.sonavel.Sonavel.desktop || fail "desktop-file-validate"

apt-get remove --purge -y -qq sonavel >/dev/null || fail "apt-get remove"
installed=0
[[ ! -e /usr/bin/sonavel ]] || fail "/usr/bin/sonavel is still there after the removal"
echo "package: built, installed, used, linted and removed in $((SECONDS - start)) s"
