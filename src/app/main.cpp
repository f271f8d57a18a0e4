/*
 * Hands the process arguments to TilvaneApp::main and returns its exit status.
 */
#include "app/TilvaneApp.h"

int main(int argc, char **argv)
{
    return tilvane::TilvaneApp::main(argc, argv);
}
