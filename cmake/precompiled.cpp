// The one source of the targets that only compile the shared precompiled header (see
// cmake/precompile.cmake); it holds no code.
