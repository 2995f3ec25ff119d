/* The converter's yardstick in tools/paired-timing: decodes every field of
 * every message of the GRIB files named with ecCodes alone (its support of
 * messages that carry several fields on, as NCEP's runs have them: each
 * field is a handle of its own, as the converter takes it), each field's
 * values into memory as a program that reads GRIB as fast as it can does,
 * into one array kept from field to field (an array of several MB
 * allocated and freed for each field is mapped afresh every time, a page
 * fault every 4 KiB), and prints the field count and a sum of sampled
 * values (so that the decoding cannot be skipped). */
#include <eccodes.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    long fields = 0;
    double sum = 0;
    double* v = NULL;
    size_t room = 0;
    codes_grib_multi_support_on(NULL);
    for (int a = 1; a < argc; ++a) {
        FILE* in = fopen(argv[a], "rb");
        if (!in) {
            fprintf(stderr, "plain_decode: cannot open %s\n", argv[a]);
            return 1;
        }
        int err = 0;
        codes_handle* h = NULL;
        while ((h = codes_handle_new_from_file(NULL, in, PRODUCT_GRIB, &err)) != NULL) {
            size_t n = 0;
            if (codes_get_size(h, "values", &n) == 0 && n > 0) {
                if (n > room) {
                    free(v);
                    v = malloc(n * sizeof(double));
                    room = v ? n : 0;
                }
                if (v && codes_get_double_array(h, "values", v, &n) == 0)
                    for (size_t k = 0; k < n; k += 997) sum += v[k];
            }
            codes_handle_delete(h);
            ++fields;
        }
        fclose(in);
        if (err != 0) {
            fprintf(stderr, "plain_decode: %s: %s\n", argv[a], codes_get_error_message(err));
            return 1;
        }
    }
    free(v);
    printf("%ld fields, sample sum %g\n", fields, sum);
    return 0;
}
