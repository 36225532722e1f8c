#include "core/ModelTable.h"

namespace core {

const QVector<ModelInfo> &modelTable()
{
    // Hardware code: "QH" + the five digits of the software code; model 20
    // shows "XDV001" and model 2016 its software code in its place. Models 20
    // and 2016 link to the new-version page of model 0.
    static const QVector<ModelInfo> table = {
        {0, QStringLiteral("QS52322"), QStringLiteral("BACnet / Modbus Master - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52322 - BACnet / Modbus m "),
         QStringLiteral("1.701"), QStringLiteral("1.701"), QStringLiteral("QM52322"), QStringLiteral("QH52322"), QStringLiteral("QH52322")},
        {1, QStringLiteral("QS52311"), QStringLiteral("M-Bus / BACnet - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52311 - M-Bus / BACnet "),
         QStringLiteral("1.508"), QStringLiteral("1.508"), QStringLiteral("QM52311"), QStringLiteral("QH52311"), QStringLiteral("QH52311")},
        {2, QStringLiteral("QS52323"), QStringLiteral("BACnet / Modbus Slave - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52323 - BACnet / Modbus s "),
         QStringLiteral("1.301"), QStringLiteral("1.301"), QStringLiteral("QM52323"), QStringLiteral("QH52323"), QStringLiteral("QH52323")},
        {3, QStringLiteral("QS52324"), QStringLiteral("BACnet / Modbus TCP Master - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52324 - BACnet / Modbus TCP m "),
         QStringLiteral("1.401"), QStringLiteral("1.401"), QStringLiteral("QM52324"), QStringLiteral("QH52324"), QStringLiteral("QH52324")},
        {4, QStringLiteral("QS52325"), QStringLiteral("BACnet / Modbus TCP Slave - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52325 - BACnet / Modbus TCP s "),
         QStringLiteral("1.101"), QStringLiteral("1.101"), QStringLiteral("QM52325"), QStringLiteral("QH52325"), QStringLiteral("QH52325")},
        {6, QStringLiteral("QS52326"), QStringLiteral("BACnet / PROFIBUS Slave - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52326 - BACnet / PROFIBUS s "),
         QStringLiteral("1.202"), QStringLiteral("1.202"), QStringLiteral("QM52326"), QStringLiteral("QH52326"), QStringLiteral("QH52326")},
        {7, QStringLiteral("QS52327"), QStringLiteral("BACnet / CAN - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52327 - BACnet / CAN "),
         QStringLiteral("1.200"), QStringLiteral("1.200"), QStringLiteral("QM52327"), QStringLiteral("QH52327"), QStringLiteral("QH52327")},
        {8, QStringLiteral("QS52328"), QStringLiteral("BACnet / CANopen - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52328 - BACnet / CANopen "),
         QStringLiteral("1.000"), QStringLiteral("1.000"), QStringLiteral("QM52328"), QStringLiteral("QH52328"), QStringLiteral("QH52328")},
        {9, QStringLiteral("QS52329"), QStringLiteral("BACnet / PROFINET - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52329 - BACnet / PROFINET "),
         QStringLiteral("1.301"), QStringLiteral("1.301"), QStringLiteral("QM52329"), QStringLiteral("QH52329"), QStringLiteral("QH52329")},
        {10, QStringLiteral("QS52330"), QStringLiteral("BACnet / DeviceNet Master - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52330 - BACnet / DeviceNet m "),
         QStringLiteral("1.000"), QStringLiteral("1.000"), QStringLiteral("QM52330"), QStringLiteral("QH52330"), QStringLiteral("QH52330")},
        {11, QStringLiteral("QS52331"), QStringLiteral("BACnet / DeviceNet Slave - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52331 - BACnet / DeviceNet s "),
         QStringLiteral("1.000"), QStringLiteral("1.000"), QStringLiteral("QM52331"), QStringLiteral("QH52331"), QStringLiteral("QH52331")},
        {12, QStringLiteral("QS52332"), QStringLiteral("BACnet / EtherNet/IP - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52332 - BACnet / EtherNet/IP "),
         QStringLiteral("1.004"), QStringLiteral("1.004"), QStringLiteral("QM52332"), QStringLiteral("QH52332"), QStringLiteral("QH52332")},
        {13, QStringLiteral("QS52333"), QStringLiteral("BACnet / J1939 - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52333 - BACnet / J1939 "),
         QStringLiteral("1.000"), QStringLiteral("1.000"), QStringLiteral("QM52333"), QStringLiteral("QH52333"), QStringLiteral("QH52333")},
        {14, QStringLiteral("QS52334"), QStringLiteral("BACnet / NMEA 2000 - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52334 - BACnet / NMEA 2000 "),
         QStringLiteral("1.000"), QStringLiteral("1.000"), QStringLiteral("QM52334"), QStringLiteral("QH52334"), QStringLiteral("QH52334")},
        {15, QStringLiteral("QS52335"), QStringLiteral("BACnet / Ethernet - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52335 - BACnet / Ethernet "),
         QStringLiteral("1.000"), QStringLiteral("1.000"), QStringLiteral("QM52335"), QStringLiteral("QH52335"), QStringLiteral("QH52335")},
        {16, QStringLiteral("QS52341"), QStringLiteral("BACnet / KNX - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52341 - BACnet / KNX "),
         QStringLiteral("1.009"), QStringLiteral("1.009"), QStringLiteral("QM52341"), QStringLiteral("QH52341"), QStringLiteral("QH52341")},
        {17, QStringLiteral("QS52336"), QStringLiteral("BACnet / SNMP - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52336 - BACnet / SNMP "),
         QStringLiteral("1.301"), QStringLiteral("1.301"), QStringLiteral("QM52336"), QStringLiteral("QH52336"), QStringLiteral("QH52336")},
        {18, QStringLiteral("QS52321"), QStringLiteral("BACnet / DMX - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52321 - BACnet / DMX "),
         QStringLiteral("1.003"), QStringLiteral("1.003"), QStringLiteral("QM52321"), QStringLiteral("QH52321"), QStringLiteral("QH52321")},
        {19, QStringLiteral("QS52316"), QStringLiteral("BACnet / SNMP Manager - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52316 - BACnet / SNMP Manager "),
         QStringLiteral("1.200"), QStringLiteral("1.200"), QStringLiteral("QM52316"), QStringLiteral("QH52316"), QStringLiteral("QH52316")},
        {20, QStringLiteral("QSXDV001"), QStringLiteral("M-Bus / BACnet - Converter"),
         QStringLiteral("Kavrel - Melvastrin QSXDV001 - M-Bus / BACnet "),
         QStringLiteral("2.001"), QStringLiteral("1.101"), QStringLiteral("QMXDV001"), QStringLiteral("XDV001"), QStringLiteral("QH52322")},
        {21, QStringLiteral("QS52313"), QStringLiteral("M-Bus Wireless / BACnet slave - Converter"),
         QStringLiteral("Kavrel - Melvastrin QS52313 - M-Bus Wireless / BACnet slave "),
         QStringLiteral("1.004"), QStringLiteral("1.004"), QStringLiteral("QM52313"), QStringLiteral("QH52313"), QStringLiteral("QH52313")},
        {1001, QStringLiteral("QS52337"), QStringLiteral("BACnet IP Slave / M-Bus Master - Converter"),
         QStringLiteral("Kavrel - Melvastrin QH52337 BACnet IP Slave / M-Bus Master "),
         QStringLiteral("1.101"), QStringLiteral("1.101"), QStringLiteral("QM52337"), QStringLiteral("QH52337"), QStringLiteral("QH52337")},
        {1002, QStringLiteral("QS52339"), QStringLiteral("PROFINET / M-Bus Master - Converter"),
         QStringLiteral("Kavrel - Melvastrin QH52339 PROFINET / M-Bus Master "),
         QStringLiteral("1.001"), QStringLiteral("1.001"), QStringLiteral("QM52339"), QStringLiteral("QH52339"), QStringLiteral("QH52339")},
        {1003, QStringLiteral("QS52338"), QStringLiteral("Modbus TCP Slave / M-Bus Master - Converter"),
         QStringLiteral("Kavrel - Melvastrin QH52338 Modbus TCP Slave / M-Bus Master "),
         QStringLiteral("1.001"), QStringLiteral("1.001"), QStringLiteral("QM52338"), QStringLiteral("QH52338"), QStringLiteral("QH52338")},
        {2016, QStringLiteral("RV-PL-DN4-KM"), QStringLiteral("Gateway BACnet IP/MS TP server - KNX TP"),
         QStringLiteral("Pralvo - Melvastrin RV-PL-DN4-KM - BACnet / KNX "),
         QStringLiteral("1.009"), QStringLiteral("1.009"), QStringLiteral("MRPLDN4KM"), QStringLiteral("RV-PL-DN4-KM"), QStringLiteral("QH52322")},
    };
    return table;
}

const ModelInfo *findModel(int productType)
{
    for (const ModelInfo &m : modelTable()) {
        if (m.productType == productType)
            return &m;
    }
    return nullptr;
}

const ModelInfo &model(int productType)
{
    const ModelInfo *m = findModel(productType);
    Q_ASSERT(m);
    return m ? *m : modelTable().at(0);
}

} // namespace core
