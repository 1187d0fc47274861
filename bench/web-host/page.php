<?php
// The peer of the web-host benchmark: the same page as the test extension's "test"
// page, from the same session row of the same database.
$id = $_COOKIE['QMSESSION'] ?? '';
if (!preg_match('/^[0-9a-f]{32}$/', $id)) {
    http_response_code(403);
    exit;
}
$db = new PDO(getenv('QM_PG_DSN'), getenv('QM_PG_USER'), getenv('QM_PG_PASSWORD'),
              [PDO::ATTR_PERSISTENT => true, PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION]);
$query = $db->prepare('select A2, A3 from QM__SESSION where A1 = ?');
$query->execute([hash('sha256', $id)]);
$row = $query->fetch(PDO::FETCH_NUM);
if (!$row) {
    http_response_code(403);
    exit;
}
$values = json_decode($row[1], true);
ksort($values, SORT_STRING);
$list = "<ul id=\"values\">\n";
foreach ($values as $name => $value) {
    $list .= '<li>' . htmlspecialchars($name) . '=' . htmlspecialchars($value) . "</li>\n";
}
$list .= "</ul>\n<p class=\"call\">1</p>\n<form method=\"post\" action=\"/qmweb/test\"><input name=\"set.note\">"
       . "<input type=\"hidden\" name=\"__qmcsrf\" value=\"" . hash_hmac('sha256', $id, 'k') . "\">"
       . "<input type=\"submit\" value=\"保存\"></form>\n";
$template = file_get_contents(__DIR__ . '/page.html');
echo strtr($template, ['{{title}}' => htmlspecialchars('测试'), '{{body}}' => $list, '{{user}}' => htmlspecialchars($row[0])]);
