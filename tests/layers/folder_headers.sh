# folder_headers.sh: sourced by the layer checks.
# shellcheck shell=sh
# folder_headers ROOT LIST: the files named as headers of the folders under ROOT that
# the input names, a line each, written to LIST a line each, sorted, as paths from ROOT.
# Fails when a folder cannot be listed, find having said which.
folder_headers() {
    (cd "$1" && while IFS= read -r folder; do
        find "$folder" -type f \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' \
            -o -name '*.inc' -o -name '*.inl' -o -name '*.ipp' -o -name '*.tcc' \) -print || exit
    done) >"$2.found" && sort "$2.found" >"$2"
}
