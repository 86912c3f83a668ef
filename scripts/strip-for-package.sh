#!/usr/bin/env bash
# Strips a binary for the Debian package as Debian's own tools do: debugging symbols, the
# compiler's .comment and .note sections go.
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
