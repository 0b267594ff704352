#include "platform/database/databaseerror.h"

DatabaseError::DatabaseError(const QString& engineText, Kind kind, int engineCode)
    : std::runtime_error(engineText.toStdString()), m_engineText(engineText), m_kind(kind), m_engineCode(engineCode)
{
}

QString DatabaseError::message() const
{
    QString explanation;
    switch (m_kind) {
    case Kind::Other:
        return m_engineText;
    case Kind::FileReplaced:
        // Already a full explanation of our own.
        return m_engineText;
    case Kind::Busy:
        explanation = QStringLiteral("База данных занята другим рабочим местом дольше обычного.\n"
                                     "Данные не сохранены. Повторите действие немного позже.");
        break;
    case Kind::Full:
        explanation = QStringLiteral("На диске с базой данных закончилось место.\n"
                                     "Данные не сохранены. Освободите место на диске и повторите действие.");
        break;
    case Kind::ReadOnly:
        explanation = QStringLiteral("Нет права на запись в базу данных.\n"
                                     "Данные не сохранены. Попросите системного администратора дать право "
                                     "на запись в файл базы данных и его папку.");
        break;
    case Kind::NotADatabase:
        explanation = QStringLiteral("Файл не является базой данных.\n"
                                     "Укажите правильный файл базы данных или восстановите его из резервной копии.");
        break;
    case Kind::Corrupt:
        explanation = QStringLiteral("База данных повреждена.\n"
                                     "Восстановите ее из резервной копии или обратитесь к администратору.");
        break;
    case Kind::CantOpen:
        explanation = QStringLiteral("Не удалось открыть файл базы данных.\n"
                                     "Проверьте, что файл на месте, а диск или сетевая папка доступны.");
        break;
    case Kind::IoError:
        explanation = QStringLiteral("Ошибка чтения или записи файла базы данных.\n"
                                     "Проверьте диск или сетевое подключение и повторите действие.");
        break;
    case Kind::ConnectionLost:
        // The client library's text runs over several indented lines: one detail line here.
        return QStringLiteral("Соединение с сервером базы данных потеряно.\n"
                              "Последнее изменение сервер не подтвердил. Проверьте сеть и работу сервера "
                              "и повторите действие.\n\nСообщение СУБД: ") +
               m_engineText.simplified();
    }
    return explanation + QStringLiteral("\n\nСообщение СУБД: ") + m_engineText;
}
