# folder_headers.sh: sourced by the layer checks.
# shellcheck shell=sh
# folder_headers ROOT FOLDER...: the files of the folders under ROOT named as headers
# are, a line each, as paths from ROOT.
folder_headers() {
    (cd "$1" && shift && find "$@" -type f \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' \
        -o -name '*.inc' -o -name '*.inl' -o -name '*.ipp' -o -name '*.tcc' \) -print) | sort
}
