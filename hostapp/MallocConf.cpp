// jemalloc's settings, read once when it starts. A publish builds and drops
// a few hundred MiB of short-lived document objects; on 4 KiB pages the
// first touch of that memory cost about a third of the run in page faults,
// so the arenas ask for transparent huge pages.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:always,metadata_thp:always";
}
