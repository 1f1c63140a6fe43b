# folder_headers.sh: sourced by the layer checks.
# shellcheck shell=sh
# folder_headers ROOT LIST: the files named as headers of the folders under ROOT that
# the input names, a line each, written to LIST a line each, sorted, as paths from ROOT.
# A link is read as the compiler reads it, through to the file it names (a linked folder
# is listed too, as its link's path names its headers); a header that is a link to no
# file fails, named. Fails too when a folder cannot be listed, find having said which.
folder_headers() {
    (cd "$1" && while IFS= read -r folder; do
        # Through links, only a link that leads to no file is still a link.
        find -L "$folder" \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' \
            -o -name '*.inc' -o -name '*.inl' -o -name '*.ipp' -o -name '*.tcc' \) \
            \( -type f -printf 'f%p\n' -o -type l -printf 'l%p\n' \) || exit
    done) >"$2.found" || return
    sed -n 's/^l//p' "$2.found" >"$2.dangling"
    if [ -s "$2.dangling" ]; then
        while IFS= read -r link; do
            echo "$link: a header that is a link to no file ($(readlink "$1/$link"))" >&2
        done <"$2.dangling"
        return 1
    fi
    sed -n 's/^f//p' "$2.found" | sort >"$2"
}
