-- Демонстрационное содержимое новой базы данных: три теста, три пользователя и их задания.

-- Пользователи
INSERT INTO Users (Username, Login, Parole, Status) VALUES ('Иванов Иван Петрович', 'ivanov', 'ivanov1', 'U');
INSERT INTO Users (Username, Login, Parole, Status) VALUES ('Петрова Мария Сергеевна', 'petrova', 'petrova1', 'U');
INSERT INTO Users (Username, Login, Parole, Status) VALUES ('Сидоров Алексей Николаевич', 'sidorov', 'sidorov1', 'U');

-- ======================================================================
-- Тест «Охрана труда и пожарная безопасность»
-- ======================================================================
INSERT INTO Tests (Title, TestType, Creator, DateOfCreate, Description, RandomQuestions, RandomAnswers,
                   MultiAnswer, TimeLimit, NeedQuestions, QuestionsCount, Hide)
VALUES ('Охрана труда и пожарная безопасность', 1, 'admin', date('now', 'localtime'),
        'Проверка знаний требований охраны труда и пожарной безопасности на рабочем месте. В каждом вопросе выберите <b>один</b> правильный ответ, на тест отводится 15 минут.',
        TRUE, TRUE, FALSE, 15, 0, 9, FALSE);

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность'), 1,
    'Что должен сделать работник, обнаруживший возгорание в помещении?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Немедленно сообщить о пожаре в пожарную охрану, предупредить окружающих и руководителя, по возможности приступить к тушению первичными средствами' AS Answer, TRUE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Сначала закончить срочную работу, а затем сообщить руководителю', FALSE, 0
    UNION ALL
    SELECT 3, 'Открыть все окна и двери, чтобы быстрее выпустить дым', FALSE, 0
    UNION ALL
    SELECT 4, 'Самостоятельно тушить огонь, никого не предупреждая, чтобы не создавать панику', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность') AND q.Num=1 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность'), 2,
    'Какой номер единой службы экстренных вызовов действует в России?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, '09' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, '112', TRUE, 0
    UNION ALL
    SELECT 3, '911', FALSE, 0
    UNION ALL
    SELECT 4, '100', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность') AND q.Num=2 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность'), 3,
    'Можно ли пользоваться лифтом при эвакуации из здания во время пожара?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Да, если нужно спуститься с этажа выше пятого' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Да, но только в сопровождении руководителя', FALSE, 0
    UNION ALL
    SELECT 3, 'Нет, эвакуироваться нужно только по лестницам', TRUE, 0
    UNION ALL
    SELECT 4, 'Да, если лифт исправен и в кабине нет дыма', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность') AND q.Num=3 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность'), 4,
    'Каким огнетушителем нельзя тушить электрооборудование, находящееся под напряжением?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Углекислотным' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Порошковым', FALSE, 0
    UNION ALL
    SELECT 3, 'Электрооборудование под напряжением нельзя тушить никаким огнетушителем', FALSE, 0
    UNION ALL
    SELECT 4, 'Воздушно-пенным', TRUE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность') AND q.Num=4 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность'), 5,
    'Как часто работник должен проходить повторный инструктаж по охране труда на рабочем месте?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Не реже одного раза в шесть месяцев' AS Answer, TRUE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Один раз в три года', FALSE, 0
    UNION ALL
    SELECT 3, 'Только при приёме на работу', FALSE, 0
    UNION ALL
    SELECT 4, 'Только после несчастного случая в организации', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность') AND q.Num=5 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность'), 6,
    'С чего следует начать помощь человеку, попавшему под действие электрического тока?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Дать пострадавшему выпить воды и уложить его' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Прекратить действие тока на пострадавшего (отключить питание), соблюдая меры собственной безопасности', TRUE, 0
    UNION ALL
    SELECT 3, 'Взять пострадавшего за руки и оттащить от источника тока', FALSE, 0
    UNION ALL
    SELECT 4, 'Облить пострадавшего водой', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность') AND q.Num=6 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность'), 7,
    'Какое требование к путям эвакуации верно?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'У эвакуационного выхода можно временно хранить коробки, если остаётся узкий проход' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Эвакуационные выходы должны быть свободны только во время учебной тревоги', FALSE, 0
    UNION ALL
    SELECT 3, 'Эвакуационные пути и выходы нельзя загромождать мебелью, оборудованием и другими предметами', TRUE, 0
    UNION ALL
    SELECT 4, 'Двери эвакуационных выходов разрешается запирать на ключ в рабочее время', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность') AND q.Num=7 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность'), 8,
    'Что обозначает знак с изображением бегущего человека и стрелки на зелёном фоне?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Место размещения огнетушителя' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Служебный выход только для охраны', FALSE, 0
    UNION ALL
    SELECT 3, 'Место сбора сотрудников для инструктажа', FALSE, 0
    UNION ALL
    SELECT 4, 'Направление движения к эвакуационному выходу', TRUE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность') AND q.Num=8 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность'), 9,
    'Что должен сделать работник, ставший свидетелем несчастного случая на производстве?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Немедленно сообщить непосредственному руководителю и оказать пострадавшему первую помощь' AS Answer, TRUE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Сообщить руководителю по окончании рабочей смены', FALSE, 0
    UNION ALL
    SELECT 3, 'Ничего не предпринимать, если пострадавший не просит о помощи', FALSE, 0
    UNION ALL
    SELECT 4, 'Сообщить о случае только в том случае, если пострадавшего госпитализировали', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность') AND q.Num=9 ORDER BY o.Num;

-- ======================================================================
-- Тест «Качество обслуживания клиентов»
-- ======================================================================
INSERT INTO Tests (Title, TestType, Creator, DateOfCreate, Description, RandomQuestions, RandomAnswers,
                   MultiAnswer, TimeLimit, NeedQuestions, QuestionsCount, Hide)
VALUES ('Качество обслуживания клиентов', 2, 'admin', date('now', 'localtime'),
        'Ситуационный тест для самооценки навыков работы с клиентами. В каждом вопросе выберите вариант, который точнее всего описывает ваше обычное поведение, и отвечайте честно.',
        FALSE, TRUE, FALSE, 0, 0, 8, FALSE);

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов'), 1,
    'Клиент обратился к вам, когда вы заканчиваете работу с документами. Как вы поступите?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Отложу документы, поприветствую клиента и сразу займусь его вопросом' AS Answer, FALSE AS Plus, 3 AS Score
    UNION ALL
    SELECT 2, 'Поприветствую клиента и вежливо попрошу подождать минуту, пока закончу', FALSE, 2
    UNION ALL
    SELECT 3, 'Молча закончу работу с документами, а затем обращу внимание на клиента', FALSE, 1
    UNION ALL
    SELECT 4, 'Попрошу клиента обратиться к коллеге, потому что я занят', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов') AND q.Num=1 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов'), 2,
    'Клиент раздражён и повышает голос, жалуясь на задержку заказа. Ваши действия?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Отвечу в том же тоне: клиент должен понимать, что я не виноват' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Выслушаю не перебивая, признаю неудобство, выясню причину и предложу конкретное решение', FALSE, 3
    UNION ALL
    SELECT 3, 'Извинюсь, объясню причину задержки и назову новый срок', FALSE, 2
    UNION ALL
    SELECT 4, 'Попрошу клиента успокоиться, иначе разговор продолжать не буду', FALSE, 1
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов') AND q.Num=2 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов'), 3,
    'Клиент задаёт вопрос, на который вы не знаете ответа. Что вы сделаете?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Отвечу приблизительно, чтобы не показаться некомпетентным' AS Answer, FALSE AS Plus, 1 AS Score
    UNION ALL
    SELECT 2, 'Скажу, что это не входит в мои обязанности', FALSE, 0
    UNION ALL
    SELECT 3, 'Честно скажу, что уточню информацию, выясню ответ и сообщу его клиенту в оговорённый срок', FALSE, 3
    UNION ALL
    SELECT 4, 'Направлю клиента к коллеге, который точно знает ответ, и представлю их друг другу', FALSE, 2
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов') AND q.Num=3 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов'), 4,
    'Клиент просит о том, что противоречит правилам компании. Как вы поступите?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Скажу, что правила этого не позволяют, и предложу обратиться к руководителю' AS Answer, FALSE AS Plus, 2 AS Score
    UNION ALL
    SELECT 2, 'Коротко откажу без объяснений', FALSE, 1
    UNION ALL
    SELECT 3, 'Сделаю исключение без согласования с руководством, лишь бы клиент остался доволен', FALSE, 0
    UNION ALL
    SELECT 4, 'Вежливо объясню, почему просьбу нельзя выполнить, и предложу допустимые варианты', FALSE, 3
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов') AND q.Num=4 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов'), 5,
    'Вы обещали перезвонить клиенту, но не успеваете к назначенному времени. Что вы сделаете?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Заранее свяжусь с клиентом, предупрежу о задержке и назову новое время' AS Answer, FALSE AS Plus, 3 AS Score
    UNION ALL
    SELECT 2, 'Перезвоню, как только освобожусь, и извинюсь за опоздание', FALSE, 2
    UNION ALL
    SELECT 3, 'Попрошу позвонить коллегу, не объясняя ему подробностей', FALSE, 1
    UNION ALL
    SELECT 4, 'Подожду, пока клиент позвонит сам', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов') AND q.Num=5 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов'), 6,
    'Как вы относитесь к отзывам и жалобам клиентов?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Считаю, что большинство жалоб — придирки, и не обращаю на них внимания' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Считаю их ценной информацией для улучшения работы и разбираюсь в каждом случае', FALSE, 3
    UNION ALL
    SELECT 3, 'Принимаю к сведению, если претензия обоснована', FALSE, 2
    UNION ALL
    SELECT 4, 'Реагирую, только если жалоба дошла до руководства', FALSE, 1
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов') AND q.Num=6 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов'), 7,
    'Как вы обычно завершаете обслуживание клиента?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Сообщаю, что всё готово, и перехожу к следующему клиенту' AS Answer, FALSE AS Plus, 1 AS Score
    UNION ALL
    SELECT 2, 'Молча отдаю документы', FALSE, 0
    UNION ALL
    SELECT 3, 'Уточняю, полностью ли решён вопрос, и спрашиваю, могу ли помочь чем-то ещё', FALSE, 3
    UNION ALL
    SELECT 4, 'Благодарю клиента за обращение и прощаюсь', FALSE, 2
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов') AND q.Num=7 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов'), 8,
    'Вас ждут несколько клиентов, а один из них задаёт много вопросов. Как вы поступите?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Отвечу на главные вопросы, а остальные предложу обсудить после того, как обслужу очередь' AS Answer, FALSE AS Plus, 2 AS Score
    UNION ALL
    SELECT 2, 'Попрошу клиента поторопиться, потому что его ждут другие', FALSE, 1
    UNION ALL
    SELECT 3, 'Перестану отвечать и приглашу следующего клиента', FALSE, 0
    UNION ALL
    SELECT 4, 'Отвечу на его вопросы, дам понять ожидающим, что их видят, и при необходимости попрошу помощи коллег', FALSE, 3
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов') AND q.Num=8 ORDER BY o.Num;

-- Шкала интерпретации: сумма баллов за все вопросы, от 0 до 24
INSERT INTO ScaleList (Test_ID, Name, Formula) VALUES ((SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов'), 'Клиентоориентированность', '1+2+3+4+5+6+7+8');
INSERT INTO Scale (ScaleList_ID, FromValue, ToValue, ResultText) VALUES ((SELECT ID FROM ScaleList WHERE Test_ID=(SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов') AND Name='Клиентоориентированность'), 0, 11,
    'Низкий уровень клиентоориентированности. В общении с клиентами преобладает формальный подход; рекомендуется пройти обучение стандартам обслуживания и работе с возражениями.');
INSERT INTO Scale (ScaleList_ID, FromValue, ToValue, ResultText) VALUES ((SELECT ID FROM ScaleList WHERE Test_ID=(SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов') AND Name='Клиентоориентированность'), 12, 18,
    'Средний уровень клиентоориентированности. Вы в целом внимательны к клиентам, но в сложных ситуациях не всегда доводите решение до конца; стоит развивать навыки работы с жалобами и соблюдения обещанных сроков.');
INSERT INTO Scale (ScaleList_ID, FromValue, ToValue, ResultText) VALUES ((SELECT ID FROM ScaleList WHERE Test_ID=(SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов') AND Name='Клиентоориентированность'), 19, 24,
    'Высокий уровень клиентоориентированности. Вы внимательны к потребностям клиента, сохраняете спокойствие в сложных ситуациях и добиваетесь решения вопроса; ваш опыт может быть полезен коллегам.');

-- ======================================================================
-- Тест «Работа с офисными программами»
-- ======================================================================
INSERT INTO Tests (Title, TestType, Creator, DateOfCreate, Description, RandomQuestions, RandomAnswers,
                   MultiAnswer, TimeLimit, NeedQuestions, QuestionsCount, Hide)
VALUES ('Работа с офисными программами', 3, 'admin', date('now', 'localtime'),
        'Опрос о том, как сотрудники используют офисные программы в работе и какое обучение им необходимо. В каждом вопросе выберите вариант, который лучше всего подходит именно вам.',
        FALSE, FALSE, FALSE, 0, 0, 8, FALSE);

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Работа с офисными программами'), 1,
    'Какой офисной программой вы пользуетесь в работе чаще всего?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Текстовым редактором' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Электронными таблицами', FALSE, 0
    UNION ALL
    SELECT 3, 'Программой для подготовки презентаций', FALSE, 0
    UNION ALL
    SELECT 4, 'Почтовой программой и календарём', FALSE, 0
    UNION ALL
    SELECT 5, 'Почти не пользуюсь офисными программами', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Работа с офисными программами') AND q.Num=1 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Работа с офисными программами'), 2,
    'Как часто вы работаете с текстовыми документами?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Ежедневно' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Несколько раз в неделю', FALSE, 0
    UNION ALL
    SELECT 3, 'Несколько раз в месяц', FALSE, 0
    UNION ALL
    SELECT 4, 'Реже или никогда', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Работа с офисными программами') AND q.Num=2 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Работа с офисными программами'), 3,
    'Как часто вы работаете с электронными таблицами?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Ежедневно' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Несколько раз в неделю', FALSE, 0
    UNION ALL
    SELECT 3, 'Несколько раз в месяц', FALSE, 0
    UNION ALL
    SELECT 4, 'Реже или никогда', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Работа с офисными программами') AND q.Num=3 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Работа с офисными программами'), 4,
    'Как вы оцениваете свой уровень владения электронными таблицами?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Начальный: ввожу и правлю данные' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Базовый: пользуюсь простыми формулами, сортировкой и фильтрами', FALSE, 0
    UNION ALL
    SELECT 3, 'Уверенный: работаю с функциями, сводными таблицами и диаграммами', FALSE, 0
    UNION ALL
    SELECT 4, 'Продвинутый: автоматизирую расчёты и пишу макросы', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Работа с офисными программами') AND q.Num=4 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Работа с офисными программами'), 5,
    'Сколько времени в течение рабочего дня вы проводите в офисных программах?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Менее часа' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'От одного до трёх часов', FALSE, 0
    UNION ALL
    SELECT 3, 'От трёх до пяти часов', FALSE, 0
    UNION ALL
    SELECT 4, 'Более пяти часов', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Работа с офисными программами') AND q.Num=5 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Работа с офисными программами'), 6,
    'С какими трудностями вы сталкиваетесь чаще всего?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Оформление и форматирование документов' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Формулы и расчёты в таблицах', FALSE, 0
    UNION ALL
    SELECT 3, 'Совместная работа над одним документом', FALSE, 0
    UNION ALL
    SELECT 4, 'Поиск нужных файлов и их последних версий', FALSE, 0
    UNION ALL
    SELECT 5, 'Серьёзных трудностей не испытываю', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Работа с офисными программами') AND q.Num=6 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Работа с офисными программами'), 7,
    'Нужно ли вам дополнительное обучение работе с офисными программами?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Да, нужен базовый курс' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Да, нужен углублённый курс по отдельным программам', FALSE, 0
    UNION ALL
    SELECT 3, 'Достаточно коротких инструкций и подсказок', FALSE, 0
    UNION ALL
    SELECT 4, 'Нет, обучение не требуется', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Работа с офисными программами') AND q.Num=7 ORDER BY o.Num;

INSERT INTO Questions (Test_ID, Num, Question) VALUES ((SELECT ID FROM Tests WHERE Title='Работа с офисными программами'), 8,
    'Какой формат обучения для вас удобнее?');
INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score)
SELECT q.Test_ID, q.ID, o.Num, o.Answer, o.Plus, o.Score FROM Questions q, (
    SELECT 1 AS Num, 'Очные занятия в группе' AS Answer, FALSE AS Plus, 0 AS Score
    UNION ALL
    SELECT 2, 'Дистанционный курс или видеоуроки', FALSE, 0
    UNION ALL
    SELECT 3, 'Индивидуальная консультация специалиста', FALSE, 0
    UNION ALL
    SELECT 4, 'Письменные инструкции и памятки', FALSE, 0
) o WHERE q.Test_ID=(SELECT ID FROM Tests WHERE Title='Работа с офисными программами') AND q.Num=8 ORDER BY o.Num;

-- ======================================================================
-- Задания
-- ======================================================================
INSERT INTO Tasks (User_ID, Test_ID) VALUES ((SELECT ID FROM Users WHERE Login='ivanov'), (SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность'));
INSERT INTO Tasks (User_ID, Test_ID) VALUES ((SELECT ID FROM Users WHERE Login='ivanov'), (SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов'));
INSERT INTO Tasks (User_ID, Test_ID) VALUES ((SELECT ID FROM Users WHERE Login='ivanov'), (SELECT ID FROM Tests WHERE Title='Работа с офисными программами'));
INSERT INTO Tasks (User_ID, Test_ID) VALUES ((SELECT ID FROM Users WHERE Login='petrova'), (SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность'));
INSERT INTO Tasks (User_ID, Test_ID) VALUES ((SELECT ID FROM Users WHERE Login='petrova'), (SELECT ID FROM Tests WHERE Title='Качество обслуживания клиентов'));
INSERT INTO Tasks (User_ID, Test_ID) VALUES ((SELECT ID FROM Users WHERE Login='sidorov'), (SELECT ID FROM Tests WHERE Title='Охрана труда и пожарная безопасность'));
INSERT INTO Tasks (User_ID, Test_ID) VALUES ((SELECT ID FROM Users WHERE Login='sidorov'), (SELECT ID FROM Tests WHERE Title='Работа с офисными программами'));
