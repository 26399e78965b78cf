#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The MQTT settings in the form the device keeps them in memory. The connect part follows the
// connect options of the Eclipse Paho embedded C client. Fields named ...Add hold offsets
// inside the block; the base address is added only when a pointer is written. The default
// values are the reset values of a compile run.

struct TMQTTString {
    QString CString;
    quint32 Address = 0; // 0 while the text is empty
    qint32 Len = 0;      // UTF-8 bytes, without terminator
};

struct TMQTTPacket_WillOption {
    char Struct_ID[4] = {'M', 'Q', 'T', 'W'};
    qint32 Struct_Version = 0;
    TMQTTString TopicName;
    TMQTTString WillMessage;
    quint8 Retained = 0;
    quint8 QoS = 0;
};

struct TMQTTPacket_ConnectData {
    char Struct_ID[4] = {'M', 'Q', 'T', 'C'};
    qint32 Struct_Version = 0;
    quint8 MQTTVersion = 4; // MQTT 3.1.1
    TMQTTString ClientID;
    quint16 KeepAliveInterval = 0;
    quint8 CleanSession = 0;
    quint8 WillFlag = 0;
    TMQTTPacket_WillOption Will;
    TMQTTString Username;
    TMQTTString Password;
};

struct TMQTTPacket_OnConnectOptions {
    TMQTTString topicName;
    TMQTTString conn_message;
    quint8 reteined = 0;
    quint8 qos = 0;
};

// One publish rule.
struct TMQTT_Publish_Data {
    QString Description;
    quint32 Desc_Add = 0;
    TMQTTString Publish_Topic;
    quint8 Retained = 0;
    qint32 QoS = 0;
    QString Input_Template;
    quint32 Input_Template_Add = 0;
    QString Output_Template;
    quint32 Output_Template_Add = 0;
    quint32 Source_IP_Address = 0;
    quint32 Position = 0;
    quint16 Length = 0;
    quint16 Type_Data = 0;
    quint32 Timer = 0;
    quint32 Options = 0;
};

// One subscribe rule (its topic and QoS live in the two parallel lists of TMQTT).
struct TMQTT_Subscribe_Data {
    quint32 Position = 0;
    quint32 Length = 0;
    quint32 Type_SubData = 0;
    QString Input_Template;
    quint32 Input_Template_Add = 0;
    QString Output_Template;
    quint32 Output_Template_Add = 0;
    quint32 IP_Address = 0;
    quint16 Port = 0;
    quint8 Proto = 0;
};

struct TMQTT {
    quint32 Mode = 0;
    quint32 Time_Poll = 0;
    QString Server_Address;
    quint32 Server_Address_Add = 0;
    quint16 Server_Port = 0;
    TMQTTPacket_ConnectData Connect_Data;
    qint32 Topic_Filter_Count = 0;
    QList<TMQTTString> Topic_Filters; // the subscribe topics
    quint32 Topic_Filters_Add = 0;
    QList<qint32> Topic_Filter_QoS;
    quint32 Topic_Filter_QoS_Add = 0;
    QList<TMQTT_Subscribe_Data> Subscribe_Data;
    quint32 Subscribe_Data_Add = 0;
    qint32 Publish_Topic_Count = 0;
    QList<TMQTT_Publish_Data> Publish_Data;
    quint32 Publish_Data_Add = 0;
    quint32 TLS_Flag = 0;
    quint32 TLS_Server_Authentication = 0;
    QString TLS_Server_Cert;
    quint32 TLS_Server_Cert_Len = 0;
    quint32 TLS_Server_Cert_Add = 0;
    quint32 TLS_Client_Authentication = 0;
    QString TLS_Client_Cert;
    quint32 TLS_Client_Cert_Len = 0;
    quint32 TLS_Client_Cert_Add = 0;
    QString TLS_Client_Key;
    quint32 TLS_Client_Key_Len = 0;
    quint32 TLS_Client_Key_Add = 0;
    quint32 TLS_Client_Key_Password = 0;
    QString TLS_Client_Key_Pass;
    quint32 TLS_Client_Key_Add_Pass = 0;
    QString NTP_Server_Address;
    quint32 NTP_Server_Address_Add = 0;
    quint32 NTP_Server_Poll = 0;
    quint8 onconnectFlag = 0;
    TMQTTPacket_OnConnectOptions onconnect;
    TMQTTString topic_answer_dali;
};
