#ifndef QUORVEL_BENCH_X_SERVER_H
#define QUORVEL_BENCH_X_SERVER_H

// Waits until the X server has carried out every request sent so far, so
// that a blit is timed to its end and not only to its queuing (x_server.cpp;
// on Windows, windows_gdi.cpp hands on the drawing calls GDI holds back).
void WaitForServer();

#endif
