/*
 * Hands the command line to QuorHostMain and exits with its result.
 */
#include "hostapp/Verbs.h"

int main(int argc, char** argv) { return qh::QuorHostMain(argc, argv); }
