/* Linked against OpenCV's videoio (kept, though nothing here uses it, by
 * --no-as-needed) and nothing else of ours: valgrind starting
 * this program runs every initialiser that loading the extension runs in
 * OpenCV and the libraries below it (imgcodecs, libjxl, libhwy, ...). */
int main(void) { return 0; }
