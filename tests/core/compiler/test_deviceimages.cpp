// The two image files: written whole and as a pair, replaced not overwritten, the bin folder
// made again, and old images left untouched by every run that fails.

#include "core/compiler/CompilerTestSupport.h"
#include "core/compiler/ConfigurationCompiler.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Known contents for the two image files; a test that expects a run to change nothing compares the
// files against these afterwards.
const QByteArray oldBank1 = "old parameter block";
const QByteArray oldBank2 = "old MQTT block, longer than the new one will be";

// Runs the compile and then the write, and folds both into one string: empty only when both
// succeed, and otherwise the English failure text, with "compile: " in front when the compile
// failed. The write is never reached after a failed compile, so a test can tell from the prefix
// which step stopped the run.
QString compileAndWrite(ConfigurationCompiler &compiler, const QString &folder)
{
    const CompileOutcome outcome = compiler.Compile_Configuration(folder + u"/ParGen.xml"_s, folder + u"/MQTT_Set_Topic.xml"_s);
    if (!outcome.ok())
        return u"compile: "_s + inEnglish(outcome.failure);
    return inEnglish(compiler.Write_Bank_Files(folder));
}

// QVERIFY inside this helper returns only from the helper; its failure is still recorded, but the
// calling test goes on.
void writeOldImages(const QString &folder)
{
    for (const auto &[name, content] : {std::pair{"bank1.bin", oldBank1}, std::pair{"bank2.bin", oldBank2}}) {
        QFile file(folder + u"/bin/"_s + QLatin1StringView(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
}

// Lists hidden files too, sorted by name, so any temporary or backup file left next to the images
// shows up when a test compares the list with the two image names.
QStringList binEntries(const QString &folder)
{
    return QDir(folder + u"/bin"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}
}

class TestDeviceImages : public QObject {
    Q_OBJECT

private slots:
    // An empty fixture name copies no files, so the compile finds neither XML file; it must still
    // succeed and write a 2048-byte bank1.bin and the 213-byte empty MQTT block.
    void imagesOfAConfigurationWithoutFiles()
    {
        TemporaryProgramFolder program;
        const QString folder = copyFixture(program, {});
        ConfigurationCompiler compiler;
        QCOMPARE(compileAndWrite(compiler, folder), QString());
        const QByteArray bank1 = readWholeFile(ConfigurationCompiler::bank1Path(folder));
        const QByteArray bank2 = readWholeFile(ConfigurationCompiler::bank2Path(folder));
        QCOMPARE(bank1.size(), 2048);
        QCOMPARE(hexOf(bank1.mid(1424, 4)), hexOf(QByteArray::fromHex("00 00 08 00")));
        QCOMPARE(hexOf(bank1.mid(2044, 4)), hexOf(QByteArray::fromHex("8A 0D 00 00")));
        QCOMPARE(bank2.size(), 213);
        // The file on disk must be the compiler's MQTT image byte for byte, with nothing added or
        // cut off.
        QCOMPARE(bank2, compiler.mqttImage().toByteArray());
        QCOMPARE(binEntries(folder), (QStringList{u"bank1.bin"_s, u"bank2.bin"_s}));
    }

    // The old files are written first, so the first run replaces existing files. Then a second
    // compiler and a rerun of the first one must each write exactly the same bytes.
    void secondRunWritesIdenticalFilesReplacingLongerOnes()
    {
        TemporaryProgramFolder program;
        const QString folder = copyFixture(program, u"worked-example"_s);
        writeOldImages(folder);
        ConfigurationCompiler first;
        QCOMPARE(compileAndWrite(first, folder), QString());
        const QByteArray bank1 = readWholeFile(ConfigurationCompiler::bank1Path(folder));
        const QByteArray bank2 = readWholeFile(ConfigurationCompiler::bank2Path(folder));
        // 361 bytes is the size of the worked example's MQTT block.
        QCOMPARE(bank2.size(), 361);

        ConfigurationCompiler second;
        QCOMPARE(compileAndWrite(second, folder), QString());
        QCOMPARE(readWholeFile(ConfigurationCompiler::bank1Path(folder)), bank1);
        QCOMPARE(readWholeFile(ConfigurationCompiler::bank2Path(folder)), bank2);
        QCOMPARE(compileAndWrite(first, folder), QString());
        QCOMPARE(readWholeFile(ConfigurationCompiler::bank2Path(folder)), bank2);
    }

    // The image buffers are reused, not cleared when made: a longer block of an earlier run
    // must leave nothing behind in the next image.
    void earlierRunLeavesNothingInTheImages()
    {
        TemporaryProgramFolder program;
        const QString longer = copyFixture(program, u"every-text"_s, u"longer"_s);
        const QString shorter = copyFixture(program, u"worked-example"_s, u"shorter"_s);
        const auto compile = [](ConfigurationCompiler &compiler, const QString &folder) {
            return compiler.Compile_Configuration(folder + u"/ParGen.xml"_s, folder + u"/MQTT_Set_Topic.xml"_s).ok();
        };
        ConfigurationCompiler reused;
        ConfigurationCompiler fresh;
        QVERIFY(compile(reused, longer));
        // The premise of the test: the first block must be longer than the 361-byte block of the
        // second fixture, or there would be no leftover bytes to find.
        QVERIFY(reused.mqttImage().size() > 361);
        QVERIFY(compile(reused, shorter));
        QVERIFY(compile(fresh, shorter));
        // firstDifference gives an empty result only when sizes and bytes match; otherwise the
        // failure message shows the first differing offset.
        QCOMPARE(firstDifference(reused.mqttImage(), fresh.mqttImage()), QByteArray());
        QCOMPARE(firstDifference(reused.parameterImage(), fresh.parameterImage()), QByteArray());
    }

    // Each of these fixtures makes Compile_Configuration fail.
    void failedCompileLeavesOldImages_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("ParGen.xml not well-formed") << u"malformed-pargen"_s;
        QTest::newRow("topics not well-formed") << u"malformed-topics"_s;
        QTest::newRow("QoS never chosen") << u"topics-empty-qos"_s;
        QTest::newRow("row without Mnemonic") << u"topics-no-mnemonic"_s;
    }

    void failedCompileLeavesOldImages()
    {
        QFETCH(QString, fixture);
        TemporaryProgramFolder program;
        const QString folder = copyFixture(program, fixture);
        writeOldImages(folder);
        ConfigurationCompiler compiler;
        // The prefix shows that the compile failed, so compileAndWrite never called the write.
        QVERIFY(compileAndWrite(compiler, folder).startsWith(u"compile: "_s));
        // Even when asked to, a compiler whose run failed has no image to write.
        QVERIFY(!compiler.Write_Bank_Files(folder).isEmpty());
        QCOMPARE(readWholeFile(ConfigurationCompiler::bank1Path(folder)), oldBank1);
        QCOMPARE(readWholeFile(ConfigurationCompiler::bank2Path(folder)), oldBank2);
        // No file other than the two old images may appear in bin.
        QCOMPARE(binEntries(folder), (QStringList{u"bank1.bin"_s, u"bank2.bin"_s}));
    }

    void blockTooLargeWritesNothing()
    {
        TemporaryProgramFolder program;
        const QString folder = copyFixture(program, {});
        // "conf" is the default folder name of copyFixture, so this overwrites the copied
        // fixture's ParGen.xml.
        program.writeFile(u"conf/ParGen.xml"_s, "<Par_Gen><TLS_Server_Auth_Certificate>" + QByteArray(600000, 'c') + "</TLS_Server_Auth_Certificate></Par_Gen>");
        writeOldImages(folder);
        ConfigurationCompiler compiler;
        const CompileOutcome outcome = compiler.Compile_Configuration(folder + u"/ParGen.xml"_s, folder + u"/MQTT_Set_Topic.xml"_s);
        // The failure carries the size the block would have had: 213 header bytes plus the
        // 600000-character certificate and its zero byte.
        QCOMPARE(outcome.failure, UserText(ConfigurationCompiler::BlockTooLargeText).arg(213 + 600001));
        QVERIFY(!compiler.Write_Bank_Files(folder).isEmpty());
        QCOMPARE(readWholeFile(ConfigurationCompiler::bank2Path(folder)), oldBank2);
    }

    void missingBinFolderIsMadeAgain()
    {
        TemporaryProgramFolder program;
        const QString folder = copyFixture(program, u"worked-example"_s);
        // The configuration folder stays; only its bin folder is gone before the run.
        QVERIFY(QDir(folder + u"/bin"_s).removeRecursively());
        ConfigurationCompiler compiler;
        QCOMPARE(compileAndWrite(compiler, folder), QString());
        QCOMPARE(QFileInfo(ConfigurationCompiler::bank2Path(folder)).size(), 361);
    }

    void vanishedConfigurationFolderIsNotMadeAgain()
    {
        TemporaryProgramFolder program;
        const QString folder = copyFixture(program, u"worked-example"_s);
        ConfigurationCompiler compiler;
        QVERIFY(compiler.Compile_Configuration(folder + u"/ParGen.xml"_s, folder + u"/MQTT_Set_Topic.xml"_s).ok());
        // The configuration folder is deleted after a successful compile, so only the write can
        // fail.
        QVERIFY(QDir(folder).removeRecursively());
        const QString failure = inEnglish(compiler.Write_Bank_Files(folder));
        // The failure names the folder with native separators, which is what a user of the
        // platform sees.
        QVERIFY2(failure.contains(QDir::toNativeSeparators(folder)), qPrintable(failure));
        QVERIFY(!QFileInfo::exists(folder));
    }

    // Obstacles in place of the files make the writes fail here, since permissions do not stop
    // a test run as root.
    void writeFailureLeavesOldImages_data()
    {
        // obstacle is a path inside the configuration folder; named is the file or folder name the
        // failure text must contain.
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("named");
        QTest::newRow("bin is a file") << u"bin"_s << u"bin"_s;
        QTest::newRow("bank1.bin is a folder") << u"bin/bank1.bin"_s << u"bank1.bin"_s;
        QTest::newRow("bank2.bin is a folder") << u"bin/bank2.bin"_s << u"bank2.bin"_s;
    }

    void writeFailureLeavesOldImages()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, named);
        TemporaryProgramFolder program;
        const QString folder = copyFixture(program, u"worked-example"_s);
        writeOldImages(folder);
        const QString obstaclePath = folder + u'/' + obstacle;
        // For "bin", the whole folder and its old images are removed, and a plain file named bin
        // takes its place.
        if (obstacle == u"bin") {
            QVERIFY(QDir(obstaclePath).removeRecursively());
            program.writeFile(u"conf/bin"_s, "a file");
        } else {
            // Otherwise a bank file is replaced by a folder that holds an entry, so the image
            // cannot be put in its place.
            QVERIFY(QFile::remove(obstaclePath));
            QVERIFY(QDir().mkpath(obstaclePath + u"/inside"_s));
        }
        ConfigurationCompiler compiler;
        const QString failure = compileAndWrite(compiler, folder);
        QVERIFY2(failure.contains(named), qPrintable(failure));
        // In the bin case the old images are already gone, so only the bank-file cases check that
        // the other image kept its old contents: a failure on one file leaves both as they were.
        if (obstacle != u"bin") {
            const QString other = obstacle.endsWith(u"bank1.bin") ? u"bank2.bin"_s : u"bank1.bin"_s;
            QCOMPARE(readWholeFile(folder + u"/bin/"_s + other), other == u"bank1.bin" ? oldBank1 : oldBank2);
            QCOMPARE(binEntries(folder), (QStringList{u"bank1.bin"_s, u"bank2.bin"_s}));
        }
    }

    void failedSecondCommitPutsTheFirstBack_data()
    {
        // The rollback is tried both when there are old files to restore and when there is nothing
        // to restore.
        QTest::addColumn<bool>("oldImages");
        QTest::newRow("old images present") << true;
        QTest::newRow("no images before") << false;
    }

    void failedSecondCommitPutsTheFirstBack()
    {
        QFETCH(bool, oldImages);
        TemporaryProgramFolder program;
        const QString folder = copyFixture(program, u"worked-example"_s);
        if (oldImages)
            writeOldImages(folder);
        ConfigurationCompiler compiler;
        const QString bank1 = ConfigurationCompiler::bank1Path(folder);
        // bank2.bin is committed first; a folder in bank1.bin's place makes its rename fail.
        compiler.pairWriter.beforeSecondCommit = [&bank1] {
            QFile::remove(bank1);
            QDir().mkpath(bank1 + u"/inside"_s);
        };
        const QString failure = compileAndWrite(compiler, folder);
        QVERIFY2(failure.contains(u"bank1.bin"_s) && failure.contains(u"left as they were"_s), qPrintable(failure));
        // With old images, the bank2.bin already committed must be put back to its old contents;
        // without old images, it must be removed.
        if (oldImages)
            QCOMPARE(readWholeFile(ConfigurationCompiler::bank2Path(folder)), oldBank2);
        else
            QVERIFY(!QFileInfo::exists(ConfigurationCompiler::bank2Path(folder)));
        // In both rows bank1.bin is listed, since it is the folder the hook made; no temporary
        // file may remain.
        QCOMPARE(binEntries(folder), oldImages ? (QStringList{u"bank1.bin"_s, u"bank2.bin"_s}) : QStringList{u"bank1.bin"_s});
    }
};

// Uses a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestDeviceImages)
#include "test_deviceimages.moc"
