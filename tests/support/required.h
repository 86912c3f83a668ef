#pragma once

#include <QtTest>

// For a test that needs something of the machine: a display, the test sound server, a helper
// program, root. Under `make test` and CI (ZIRPEL_REQUIRE_SERVICES set) a missing one fails
// the test with the reason, so that a green run means every test ran; run by hand without
// it, the test is skipped with the reason.
#define ZIRPEL_REQUIRE(available, reason)                                      \
    do {                                                                       \
        if (!(available)) {                                                    \
            if (qEnvironmentVariableIsSet("ZIRPEL_REQUIRE_SERVICES"))          \
                QFAIL(qPrintable(QStringLiteral("not available: ") + reason)); \
            QSKIP(qPrintable(QString(reason)));                                \
        }                                                                      \
    } while (false)
