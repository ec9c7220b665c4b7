/*
 * Supplies the program's entry point, which creates and runs the application object.
 */
#include "app/app.h"

wxIMPLEMENT_APP(QuorvelApp);
