#!/usr/bin/env bash
# Builds one of the project's Debian packages and prints its path:
#   scripts/package.sh zendel BINARY MANDIR OUTDIR
#   scripts/package.sh zendel-sandbox SERVICES HOST OUTDIR
# zendel, the plug-in: BINARY is the executable (make package: build/zendel), MANDIR the folder
#   of its section-1 man pages (docs/man/man1).
# zendel-sandbox, the stand-ins for testing scripts offline: SERVICES is the stand-in services
#   (build/sandbox/zendel-sandbox), HOST the stand-in host built to run the installed plug-in
#   (build/sandbox/zendel-sandbox-skyctl); their man pages are packaging/*.1.
# OUTDIR is where <package>_<version>_<arch>.deb is written. The packages hold stripped copies of
# the executables; the files themselves are left as they are. PACKAGE_COMPRESSION picks
# dpkg-deb's compressor (xz by default; the tests use none, which is much faster on the large
# sanitizer build).
#
# The plug-in goes to /usr/lib/skyctl/plugins/zendel: it speaks the host's plug-in protocol and
# is started by skyctl, not typed by users, so it stays off PATH. Its Depends adds libcurl4, which
# it loads with dlopen the first time it sends a request (so no ELF dependency names it).
# The stand-ins go to /usr/bin as zendel-sandbox and zendel-sandbox-skyctl (a name no one takes
# for the real host's); the package Recommends the plug-in of the same version, which the stand-in
# host runs unless ZENDEL_PLUGIN names another.
# Both packages: no maintainer scripts, Depends from dpkg-shlibdeps, packaging/copyright and
# packaging/changelog as /usr/share/doc/<package>/copyright and changelog.gz. The changelog's top
# entry gives the Maintainer field and must name the version of CMakeLists.txt.
set -euo pipefail

usage() {
  echo "usage: $0 zendel BINARY MANDIR OUTDIR" >&2
  echo "       $0 zendel-sandbox SERVICES HOST OUTDIR" >&2
  exit 2
}
[[ $# -eq 4 ]] || usage
package=$1
out_dir=$4
root=$(cd "$(dirname "$0")/.." && pwd)
case $package in
  zendel) executables=("$2"); man_dir=$3; readme=$root/README.md ;;
  zendel-sandbox) executables=("$2" "$3"); man_dir=$root/packaging; readme=$root/sandbox/README.md ;;
  *) usage ;;
esac

for executable in "${executables[@]}"; do
  [[ -x $executable ]] || { echo "$0: $executable is not an executable" >&2; exit 1; }
done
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
doc=$stage/usr/share/doc/$package
umask 022
install -d -m 0755 "$stage/DEBIAN" "$stage/usr/share/man/man1" "$doc"

# install_stripped SOURCE TARGET: TARGET, mode 0755, without symbols, debug sections and the
# compilers' notes (users run the code, not a debugger).
shipped=()
install_stripped() {
  install -d -m 0755 "$(dirname "$2")"
  strip --strip-unneeded --remove-section=.comment -o "$2" "$1"
  chmod 0755 "$2"
  shipped+=("$2")
}
# install_gz SOURCE TARGET: TARGET.gz, mode 0644. -n: no name or time stamp in the header, so the
# same file always gives the same bytes.
install_gz() {
  gzip -9 -n -c "$1" >"$2.gz"
  chmod 0644 "$2.gz"
}

case $package in
  zendel)
    install_stripped "${executables[0]}" "$stage/usr/lib/skyctl/plugins/zendel"
    ;;
  zendel-sandbox)
    install_stripped "${executables[0]}" "$stage/usr/bin/zendel-sandbox"
    install_stripped "${executables[1]}" "$stage/usr/bin/zendel-sandbox-skyctl"
    ;;
esac
for page in "${pages[@]}"; do
  install_gz "$page" "$stage/usr/share/man/man1/$(basename "$page")"
done
install -m 0644 "$readme" "$doc/README.md"
install -m 0644 "$root/packaging/copyright" "$doc/copyright"
install_gz "$changelog" "$doc/changelog"

# dpkg-shlibdeps reads the package names from a debian/control beside it.
mkdir -p "$work/src/debian"
printf 'Source: zendel\n\nPackage: %s\nArchitecture: any\n' "$package" >"$work/src/debian/control"
if ! shlibs=$(cd "$work/src" && dpkg-shlibdeps -O "${shipped[@]/#/-e}" \
  2>"$work/shlibdeps.log"); then
  cat "$work/shlibdeps.log" >&2
  exit 1
fi
shlibs=$(sed -n 's/^shlibs:Depends=//p' <<<"$shlibs")

case $package in
  zendel)
    fields="Depends: ${shlibs:+$shlibs, }libcurl4
Recommends: ca-certificates
Section: utils
Priority: optional
Description: catalog commands for the skyctl cloud CLI
 The zendel plug-in adds the \"skyctl catalog\" commands: private catalogs,
 offerings and their versions, account and catalog filters, and search of
 the public catalog. The reference man pages are skyctl-catalog-*(1)."
    ;;
  zendel-sandbox)
    fields="Depends: $shlibs
Recommends: zendel (= $version)
Section: devel
Priority: optional
Description: stand-in Orvane Cloud catalog services for testing offline
 zendel-sandbox serves stand-ins of the Orvane Cloud catalog services (catalog
 management, global catalog, IAM tokens, plug-in repository) on 127.0.0.1 from
 a small seeded data set, so that scripts using the \"skyctl catalog\" commands
 can be tested offline, in CI for example. It is not the real service: nothing
 is deployed and nothing leaves the machine.
 .
 zendel-sandbox-skyctl stands in for the skyctl host: it runs the installed
 zendel plug-in, or the one ZENDEL_PLUGIN names."
    ;;
esac
# Both packages come from the one source tree (and changelog): the plug-in's name.
header="Package: $package"
[[ $package == zendel ]] || header+=$'\nSource: zendel'
installed_size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
cat >"$stage/DEBIAN/control" <<EOF
$header
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
$fields
EOF
# Checksums of the files, which debsums and dpkg --verify check the installed ones against.
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) \
  >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

mkdir -p "$out_dir"
deb="$out_dir/${package}_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Z"${PACKAGE_COMPRESSION:-xz}" --build "$stage" "$deb" >/dev/null
echo "$deb"
