# shellcheck shell=bash disable=SC2034  # trabajos is read by the scripts that source this file
# Sourced by the scripts that compile, before they install or build anything.
# QUENDA_TRABAJOS is how many compile jobs run at a time: a whole number above
# zero, or unset or empty for one per core (the processors this process may
# use, as nproc counts them). Sets trabajos to that count, or ends the script
# with exit status 1 and a message that quotes the value when it is anything else.
if [ -z "${QUENDA_TRABAJOS:-}" ]; then
  trabajos=$(nproc)
elif [[ $QUENDA_TRABAJOS =~ ^0*([1-9][0-9]*)$ ]]; then
  trabajos=${BASH_REMATCH[1]}
else
  printf "QUENDA_TRABAJOS must be a whole number above zero, not '%s'\n" "$QUENDA_TRABAJOS" >&2
  exit 1
fi
