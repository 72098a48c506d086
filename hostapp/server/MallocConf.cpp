// jemalloc's settings, read once when it starts. A publish builds and drops
// a few hundred MiB of short-lived document objects; on 4 KiB pages the
// first touch of that memory cost about a third of the run in page faults,
// so the arenas ask for transparent huge pages. Freed memory is kept for
// reuse instead of being handed back: a large workbook's document texts
// grow past the size jemalloc otherwise returns at once, and taking it back
// from the kernel cost a third of the run again. A process's memory so stays
// at its highest use until it exits.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:always,metadata_thp:always,dirty_decay_ms:-1,muzzy_decay_ms:-1";
}
