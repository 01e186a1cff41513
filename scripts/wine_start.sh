# How this project starts Wine, and where the set-up keeps its Wine prefix;
# sourced (not run) by scripts/setup, scripts/play and tests/wine/lib.sh.
WINE_CACHE="${QUORVEX_WINE_CACHE:-/var/cache/quorvex-wine}"
#
# Debian's Wine has no preloader to keep its fixed pages free, and the kernel
# starts the brk heap anywhere in the gigabyte above the loader (0x7d000000):
# about one process in 4000 finds its first heap pages on the shared user data
# page (0x7ffe0000), prints WINE_START_FAILURE's first message and never
# starts (tools/wine_start_rate.sh counts them). Without address-space
# randomisation the heap starts just above the loader, 48 MB below that page,
# so Wine processes are started so where the kernel lets a process turn it off
# (a container's seccomp filter may not).
WINE_LAUNCH=()
setarch x86_64 -R true 2>/dev/null && WINE_LAUNCH=(setarch x86_64 -R)
# Wine's words for a process of its own that did not start, and for what a
# first process of the session then leaves undone.
WINE_START_FAILURE='failed to map the shared user data|failed to start wineboot|Failed to open service manager'
