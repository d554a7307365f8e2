# Shared by ./test and ./run: Debian packages, build, private PostgreSQL clusters, template database.
# shellcheck shell=bash

RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ROTEIRIZACAO_BUILD_DIR:-$RAIZ/build}"
BUILD_ASAN="${ROTEIRIZACAO_BUILD_ASAN_DIR:-$RAIZ/build-asan}"
PG_BIN="/usr/lib/postgresql/15/bin"

PACOTES=(
  cmake ninja-build ccache g++ clang libclang-rt-14-dev binutils lld pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6sql6-psql libgl-dev qt6-translations-l10n
  libxlsxwriter-dev libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev libssl-dev openssl
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  postgresql-15 postgresql-client-15 libpq-dev
  python3 python3-xlrd python3-openpyxl fonts-dejavu-core
  dpkg-dev file lintian
)

diz() { printf '==> %s\n' "$*" >&2; }

instala_pacotes() {
  local faltam=()
  for p in "${PACOTES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
  done
  [ ${#faltam[@]} -eq 0 ] && return 0
  diz "instalando pacotes: ${faltam[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${faltam[@]}" >/dev/null
}

# The compiler cache belongs to the user, not to the clone: a fresh clone in another folder (CI's) finds
# what the last build compiled. Paths inside the clone are hashed relative to it and the build folder is not
# hashed at all; the build keeps the clone's folder out of __FILE__ and the debug info (CMakeLists.txt).
usa_ccache() {
  export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/roteirizacao/ccache}"
  export CCACHE_BASEDIR="$RAIZ"
  export CCACHE_NOHASHDIR=1
  # What the cache needs to serve compilations that use a precompiled header (CMakeLists.txt).
  export CCACHE_SLOPPINESS=pch_defines,time_macros
}

compila() {
  diz "compilando em $BUILD"
  usa_ccache
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$RAIZ" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$BUILD" -- -j"$(nproc)" >&2
}

# The same build with AddressSanitizer and UndefinedBehaviorSanitizer, in its own folder; without the
# precompiled headers, so that a source that leans on a header it does not include fails here.
compila_sanitizadores() {
  diz "compilando com AddressSanitizer e UndefinedBehaviorSanitizer em $BUILD_ASAN"
  usa_ccache
  if [ ! -f "$BUILD_ASAN/build.ninja" ]; then
    cmake -S "$RAIZ" -B "$BUILD_ASAN" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROTEIRIZACAO_SANITIZADORES=ON \
      -DROTEIRIZACAO_PCH=OFF >/dev/null
  fi
  cmake --build "$BUILD_ASAN" -- -j"$(nproc)" >&2
}

# Every C++ source of src/ tests/ bench/ host/ fuzz/ must be as clang-format writes it with the repo's
# .clang-format; otherwise the files that differ are listed and the run stops before building.
confere_formato() {
  local fontes saida fora rc=0
  mapfile -d '' fontes < <(cd "$RAIZ" && find src tests bench host fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
  saida="$(cd "$RAIZ" && clang-format --dry-run --Werror "${fontes[@]}" 2>&1)" || rc=$?
  [ "$rc" -eq 0 ] && return 0
  fora="$(printf '%s\n' "$saida" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)"
  if [ -z "$fora" ]; then
    printf '%s\n' "$saida" >&2
    diz "clang-format falhou"
    return 1
  fi
  diz "arquivos fora do formato do clang-format ($(clang-format --version | sed 's/.*version \([0-9.]*\).*/\1/')):"
  printf '    %s\n' $fora >&2
  diz "corrija com: clang-format -i ARQUIVOS (ou cmake --build build --target format)"
  return 1
}

# Runs a PostgreSQL program as the cluster's owner (postgres when we are root).
como_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

porta_livre() {
  local p
  for _ in $(seq 1 200); do
    p=$(( 20000 + RANDOM % 40000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  return 1
}

# inicia_cluster DATA SOCKETDIR PORTA LOG: creates the cluster when missing, then starts it on
# 127.0.0.1 only, with its socket in SOCKETDIR. The local socket is trusted (the plug-in's own session and
# the tools); a TCP connection must give its password (scram-sha-256), so that the shipping login, which
# proves a user's password over TCP, means something. A cluster made before keeps its data and gets the
# same rule.
inicia_cluster() {
  local dados="$1" soquete="$2" porta="$3" log="$4"
  mkdir -p "$dados" "$soquete"
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$dados" "$soquete"; chmod 700 "$dados"; touch "$log"; chown postgres "$log"; fi
  if [ ! -f "$dados/PG_VERSION" ]; then
    como_postgres "$PG_BIN/initdb" -D "$dados" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
      -E UTF8 --locale=C.UTF-8 >/dev/null
  fi
  exige_senha_tcp "$dados"
  como_postgres "$PG_BIN/pg_ctl" -D "$dados" -l "$log" -w -t 60 \
    -o "-k $soquete -h 127.0.0.1 -p $porta -c fsync=off -c full_page_writes=off" start >/dev/null
}

# exige_senha_tcp DATA: the cluster's TCP lines (host ...) ask for a scram-sha-256 password; the local
# socket lines are left as they are. Takes effect at the next start or reload.
exige_senha_tcp() {
  como_postgres sed -i -E 's/^(host[[:space:]].*[[:space:]])(trust|md5|password)[[:space:]]*$/\1scram-sha-256/' "$1/pg_hba.conf"
}

para_cluster() {
  local dados="$1"
  [ -f "$dados/postmaster.pid" ] || return 0
  como_postgres "$PG_BIN/pg_ctl" -D "$dados" -m fast -w stop >/dev/null 2>&1 || true
}

# cria_banco_erp CONNINFO NOME: a database with the ERP schema of host/sql.
cria_banco_erp() {
  local conninfo="$1" nome="$2"
  PGOPTIONS="-c client_min_messages=warning" psql "$conninfo dbname=postgres" -v ON_ERROR_STOP=1 -q -c "DROP DATABASE IF EXISTS $nome" -c "CREATE DATABASE $nome" >/dev/null
  local f
  for f in "$RAIZ"/host/sql/[0-9]*.sql; do
    psql "$conninfo dbname=$nome" -v ON_ERROR_STOP=1 -q -f "$f" >/dev/null || { echo "falhou: $f" >&2; return 1; }
  done
}
