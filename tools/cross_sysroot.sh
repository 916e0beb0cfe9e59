#!/bin/sh
# Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
# Lays out the libraries a cross build of the project builds against
# (OpenCV's modules, liblog and everything they need) for one Debian
# architecture in one folder, for the toolchain files in cmake/toolchains/.
#
#   tools/cross_sysroot.sh ARCH [DIR]   ARCH: i386, armhf or arm64
#                                       DIR defaults to build-ARCH/ARCH-root
#
# The foreign OpenCV packages cannot be installed beside the amd64 ones
# (their dependencies are not multi-arch), so they are never installed: apt
# runs on a private state in .deps/ARCH/ that sees ARCH as the only
# architecture and nothing installed, only downloads, and dpkg-deb unpacks
# the files into DIR.  The C and C++ runtimes and the kernel headers are left
# out: the compilers bring their own (the host's multilib GCC and kernel
# headers for i386, the cross toolchains' copies under /usr/TRIPLE for ARM),
# and mixing two copies would break linking.  The i386 compilers come from
# g++-12-multilib, not g++-multilib, which conflicts with the ARM cross
# compilers and only adds a link to the kernel's asm/ headers; the folder
# carries that link instead.  ARM programs run under qemu-user.
# Downloads are kept in .deps/ARCH/ and reused while the package set is the
# same; DIR is unpacked again only when that set changes.
set -eu
cd "$(dirname "$0")/.."

arch=${1:-}
case "$arch" in
  i386 | armhf | arm64) ;;
  *)
    echo "usage: $0 i386|armhf|arm64 [DIR]" >&2
    exit 2
    ;;
esac
root=$(realpath -m "${2:-build-$arch/$arch-root}")
packages="libopencv-core-dev libopencv-imgproc-dev libopencv-videoio-dev libopencv-imgcodecs-dev
  android-liblog-dev"
compiler_provided="libc6 libc6-dev libgcc-s1 libstdc++6 gcc-12-base linux-libc-dev"

tools/install_dependencies.sh "$arch"

state=$(realpath -m ".deps/$arch")
archives=$state/cache/archives
request=$(echo $packages)
mkdir -p "$state/lists/partial" "$archives/partial"
[ -e "$state/status" ] || : > "$state/status"
cat > "$state/apt.conf" <<CONF
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
Dir::State "$state";
Dir::State::status "$state/status";
Dir::Cache "$state/cache";
Dir::Cache::archives "$archives";
APT::Sandbox::User "root";
CONF

private_apt() {
  APT_CONFIG="$state/apt.conf" apt-get -qq "$@"
}

# The .deb files that make up the current set, as apt names them in its cache.
package_files() {
  private_apt -s install --no-install-recommends $packages |
    sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) [^[]*\[\([^]]*\)\].*/\1_\2_\3.deb/p' | sed 's/:/%3a/'
}

cached() {
  [ -s "$state/files" ] && [ "$(cat "$state/request" 2>/dev/null)" = "$request" ] || return 1
  while read -r file; do
    [ -e "$archives/$file" ] || return 1
  done < "$state/files"
}

if cached; then
  echo "$arch packages: cached in $state"
else
  echo "$arch packages: downloading into $state"
  private_apt update
  package_files > "$state/files.new"
  private_apt install -y --download-only --no-install-recommends $packages
  mv "$state/files.new" "$state/files"
  echo "$request" > "$state/request"
fi

if cmp -s "$state/files" "$root/.packages"; then
  echo "$arch libraries: up to date in $root"
else
  echo "$arch libraries: unpacking into $root"
  rm -rf "$root"
  mkdir -p "$root"
  while read -r file; do
    case " $compiler_provided " in
      *" ${file%%_*} "*) continue ;;
    esac
    dpkg-deb -x "$archives/$file" "$root"
  done < "$state/files"
  # Absolute links name the files where an installed package would have
  # them; send them to the unpacked copies instead.
  find "$root" -type l | while read -r link; do
    target=$(readlink "$link")
    case "$target" in
      /*) ln -sfn "$root$target" "$link" ;;
    esac
  done
  cp "$state/files" "$root/.packages"
fi

[ "$arch" = i386 ] || exit 0

# The kernel's x86 headers serve both widths; the i386 build finds them
# through the folder's multiarch include folder, as a native compiler would.
mkdir -p "$root/usr/include/i386-linux-gnu"
ln -sfn /usr/include/x86_64-linux-gnu/asm "$root/usr/include/i386-linux-gnu/asm"

# Runs an i386 program with the unpacked libraries; static, so that the
# i386 preloads a test sets (the virtual camera) are not offered to it.
runner_source=cmake/toolchains/i386_run.c
if [ ! -x "$root/i386-run" ] || [ "$runner_source" -nt "$root/i386-run" ]; then
  cc -m32 -static -O2 -Wall -Wextra -Werror -idirafter "$root/usr/include/i386-linux-gnu" \
    -o "$root/i386-run" "$runner_source"
fi
