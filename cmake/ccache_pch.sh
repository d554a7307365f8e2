#!/bin/sh
# Compiler launcher: ccache, which checks a precompiled header by its checksum file (NAME.gch.sum) instead
# of reading the whole header (150-220 MB) at every compilation that uses it, a second of the machine's
# time per cached compilation. The checksum file is written here, from the header just made, and removed
# before the header is made again, so it never speaks for another header than the one beside it.
# Entries recorded this way live in a namespace of their own: an entry recorded against the whole header
# would otherwise keep matching first, and keep reading it. Compilations without a precompiled header (the
# sanitizers' build) keep the cache's usual entries.
case "$*" in
  *cmake_pch*) export CCACHE_NAMESPACE=pch-sum CCACHE_PCH_EXTSUM=true ;;
esac
saida=""
anterior=""
for arg in "$@"; do
  [ "$anterior" = "-o" ] && saida="$arg"
  anterior="$arg"
done
case "$saida" in
  *.gch)
    rm -f "$saida.sum"
    ccache "$@" || exit $?
    b2sum <"$saida" >"$saida.sum.tmp" && mv -f "$saida.sum.tmp" "$saida.sum"
    ;;
  *)
    exec ccache "$@"
    ;;
esac
