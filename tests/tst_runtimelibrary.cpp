#include <QtTest>
#include <cmath>

#include "system/runtimelibrary.h"

// The loader of libraries opened at run time: a library or a function that is missing makes
// the library incomplete instead of failing later.
class TestRuntimeLibrary : public QObject {
    Q_OBJECT
private slots:
    void findsfunctionsbyname() {
        RuntimeLibrary maths("libm.so.6");
        QVERIFY(maths.opened());
        double (*cosine)(double) = nullptr;
        maths.resolve(cosine, "c", "os");
        QVERIFY(maths.complete());
        QCOMPARE(cosine(0.0), 1.0);
        QVERIFY(maths.optional<double(double)>("sqrt"));
        QVERIFY(!maths.optional<void()>("no_such_function"));
        QVERIFY(maths.complete());  // an optional function missing leaves it complete

        double (*missing)(double) = &std::cos;
        maths.resolve(missing, "", "no_such_function");
        QVERIFY(!missing);
        QVERIFY(!maths.complete());
    }

    void amissinglibraryisnevercomplete() {
        RuntimeLibrary none("libzirpel-no-such-library.so.0");
        QVERIFY(!none.opened());
        QVERIFY(!none.complete());
        void (*function)() = nullptr;
        none.resolve(function, "", "anything");
        QVERIFY(!function);
        QVERIFY(!none.optional<void()>("anything"));
    }
};

QTEST_APPLESS_MAIN(TestRuntimeLibrary)
#include "tst_runtimelibrary.moc"
