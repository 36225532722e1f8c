/*
 * Pins the texts of the M-Bus value lists at chosen positions and the lengths of five lists, odd
 * spelling and stray blanks included. Qt Test runs texts() once for each row that texts_data()
 * adds, and counts() once on its own. A position is an index from 0, not the value shown there:
 * Dimension 4 reads "24".
 */
#include "mbus/MBusLists.h"

#include <QtTest>

using mbus::ValueList;

class tst_MBusLists : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void counts();
};

void tst_MBusLists::texts_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    // The list goes in as an int because Qt Test checks each value's type against its column;
    // texts() casts it back.
    auto row = [](const char *name, ValueList l, int p, const QString &t) {
        QTest::newRow(name) << int(l) << p << t;
    };
    row("tod volume", ValueList::TypeOfData, 2, QString::fromUtf8("Volume (m\u00b3)"));
    row("tod trailing blank", ValueList::TypeOfData, 17, "Averaging Duration ");
    row("tod double blank", ValueList::TypeOfData, 19, "Type of  Data in VIFE");
    row("tod last", ValueList::TypeOfData, 25, "Bus Address");
    row("function misspelt", ValueList::FunctionField, 1, "Minimun Value");
    row("dimension 24 after 64", ValueList::Dimension, 4, "24");
    row("dimension last", ValueList::Dimension, 7, "Variable Length");
    row("unit 10", ValueList::Unit, 10, "10");
    row("post divide", ValueList::PostOperation, 6, " : 1000000");
    row("post multiply", ValueList::PostOperation, 7, " * 10");
    row("vife first", ValueList::Vife, 0, "Not Selected");
    row("vife volts", ValueList::Vife, 38, "Volts ");
    row("vife worm", ValueList::Vife, 68, QString::fromUtf8("Cold/Worm Temperature Limit \u00b0C"));
    row("vife 69", ValueList::Vife, 69, "Cumul. count max power");
    row("vife 70", ValueList::Vife, 70, "per second");
    row("vife quote", ValueList::Vife, 107, "next VIFE's and data of this block are manufacturer specific");
    row("vife last", ValueList::Vife, 125, "Premature end of record ");
    row("frames first", ValueList::Frames, 0, "1");
    row("frames last", ValueList::Frames, 249, "250");
    row("data type", ValueList::BACnetDataType, 1, "DateTime");
    row("mbus type", ValueList::MBusType, 1, "M-Bus on wires");
    // One step outside either end gives an empty text: TypeOfData has 26 entries, so 25 is its
    // last position and 26 is outside. A null and an empty QString compare equal here.
    row("outside below", ValueList::Vife, -1, QString());
    row("outside above", ValueList::TypeOfData, 26, QString());
    row("frames outside", ValueList::Frames, 250, QString());
}

void tst_MBusLists::texts()
{
    QFETCH(int, list);
    QFETCH(int, position);
    QFETCH(QString, text);
    QCOMPARE(mbus::valueListText(ValueList(list), position), text);
}

void tst_MBusLists::counts()
{
    // The sizes catch entries added or lost beyond the rows above: PostOperation is sampled only
    // up to position 7, yet must hold 13.
    QCOMPARE(mbus::valueListTexts(ValueList::TypeOfData).size(), 26);
    QCOMPARE(mbus::valueListTexts(ValueList::Vife).size(), 126);
    QCOMPARE(mbus::valueListTexts(ValueList::PostOperation).size(), 13);
    QCOMPARE(mbus::valueListTexts(ValueList::Frames).size(), 250);
    QCOMPARE(mbus::valueListTexts(ValueList::Unit).size(), 11);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_MBusLists)
#include "tst_MBusLists.moc"
