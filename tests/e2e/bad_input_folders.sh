#!/bin/sh
# Folders for the bad-input cases that would take minutes to make from inside
# Wine (which scans a folder for every file created in it): a class path
# folder of 20,000 jars and one of names of 255 characters.
#   bad_input_folders.sh make|remove FOLDER
set -eu
folder=$2
case $1 in
make)
    rm -rf "$folder"
    mkdir -p "$folder/many" "$folder/long"
    cd "$folder/many"
    seq -f 'lib-%05g.jar' 1 20000 | xargs touch
    cd "$folder/long"
    for letter in a b c; do
        touch "$(printf "%251s" "" | tr ' ' "$letter").jar"
    done
    ;;
remove)
    rm -rf "$folder"
    ;;
esac
