#!/usr/bin/env bash
# Builds the Debian package of the plug-in: scripts/package.sh BINARY MANDIR OUTDIR
#   BINARY  the executable to ship (make package: build/zendel); the package holds a stripped
#           copy, the file itself is left as it is
#   MANDIR  the folder of the section-1 man pages (docs/man/man1)
#   OUTDIR  where zendel_<version>_<arch>.deb is written; its path is printed
# PACKAGE_COMPRESSION picks dpkg-deb's compressor (xz by default; the tests use none, which is
# much faster on the large sanitizer build).
#
# The executable goes to /usr/lib/skyctl/plugins/zendel: it speaks the host's plug-in protocol
# and is started by skyctl, not typed by users, so it stays off PATH. The package has no
# maintainer scripts; Depends comes from dpkg-shlibdeps plus libcurl4, which the executable
# loads with dlopen the first time it sends a request (so no ELF dependency names it).
# packaging/copyright and packaging/changelog become /usr/share/doc/zendel/copyright and
# changelog.gz; the changelog's top entry gives the Maintainer field and must name the version
# of CMakeLists.txt.
set -euo pipefail

if [[ $# -ne 3 ]]; then
  echo "usage: $0 BINARY MANDIR OUTDIR" >&2
  exit 2
fi
binary=$1
man_dir=$2
out_dir=$3
root=$(cd "$(dirname "$0")/.." && pwd)

[[ -x $binary ]] || { echo "$0: $binary is not an executable" >&2; exit 1; }
shopt -s nullglob
pages=("$man_dir"/*.1)
shopt -u nullglob
[[ ${#pages[@]} -gt 0 ]] || { echo "$0: no man pages in $man_dir (make docs)" >&2; exit 1; }

version=$(sed -n 's/^project(zendel VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[[ -n $version ]] || { echo "$0: no version in CMakeLists.txt" >&2; exit 1; }
changelog=$root/packaging/changelog
logged=$(dpkg-parsechangelog -l "$changelog" -S Version)
if [[ $logged != "$version" ]]; then
  echo "$0: the top entry of $changelog is $logged, CMakeLists.txt says $version:" \
    "add an entry for $version" >&2
  exit 1
fi
maintainer=$(dpkg-parsechangelog -l "$changelog" -S Maintainer)
arch=$(dpkg --print-architecture)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
umask 022
install -d -m 0755 "$stage/DEBIAN" "$stage/usr/lib/skyctl/plugins" "$stage/usr/share/man/man1" \
  "$stage/usr/share/doc/zendel"
# Symbols, debug sections and the compilers' notes stay out of the package: users run the code,
# not a debugger.
plugin=$stage/usr/lib/skyctl/plugins/zendel
strip --strip-unneeded --remove-section=.comment -o "$plugin" "$binary"
chmod 0755 "$plugin"

# install_gz SOURCE TARGET: TARGET.gz, mode 0644. -n: no name or time stamp in the header, so the
# same file always gives the same bytes.
install_gz() {
  gzip -9 -n -c "$1" >"$2.gz"
  chmod 0644 "$2.gz"
}
for page in "${pages[@]}"; do
  install_gz "$page" "$stage/usr/share/man/man1/$(basename "$page")"
done
install -m 0644 "$root/README.md" "$stage/usr/share/doc/zendel/README.md"
install -m 0644 "$root/packaging/copyright" "$stage/usr/share/doc/zendel/copyright"
install_gz "$changelog" "$stage/usr/share/doc/zendel/changelog"

# dpkg-shlibdeps reads the package names from a debian/control beside it.
mkdir -p "$work/src/debian"
printf 'Source: zendel\n\nPackage: zendel\nArchitecture: any\n' >"$work/src/debian/control"
if ! shlibs=$(cd "$work/src" && dpkg-shlibdeps -O -e"$plugin" \
  2>"$work/shlibdeps.log"); then
  cat "$work/shlibdeps.log" >&2
  exit 1
fi
shlibs=$(sed -n 's/^shlibs:Depends=//p' <<<"$shlibs")
depends=${shlibs:+$shlibs, }libcurl4

installed_size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
cat >"$stage/DEBIAN/control" <<EOF
Package: zendel
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Recommends: ca-certificates
Section: utils
Priority: optional
Description: catalog commands for the skyctl cloud CLI
 The zendel plug-in adds the "skyctl catalog" commands: private catalogs,
 offerings and their versions, account and catalog filters, and search of
 the public catalog. The reference man pages are skyctl-catalog-*(1).
EOF
# Checksums of the files, which debsums and dpkg --verify check the installed ones against.
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) \
  >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

mkdir -p "$out_dir"
deb="$out_dir/zendel_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Z"${PACKAGE_COMPRESSION:-xz}" --build "$stage" "$deb" >/dev/null
echo "$deb"
