// The precompiled headers are made by compiling this empty unit.
