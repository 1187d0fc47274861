<?php
// The peer of the web-console benchmark: the SQL console's answer to an
// administrator's posted select as the extension's "dbexplore" writes it, from the
// same rows: the session (read, and written back with the statement kept), the log
// entry, the statement, the QM__FIELD rows of its table with the code list, and the
// grid with every text escaped.
$postOnly = true;
require __DIR__ . '/session.php';
$sql = $_POST['SQLField'] ?? '';
$values['SaveSQL'] = $sql;
$values['NoMapped'] = isset($_POST['NoMapped']) ? 'checked' : '';
$db->prepare('update QM__SESSION set A3 = ? where A1 = ?')->execute([json_encode($values, JSON_UNESCAPED_UNICODE), $key]);
$h = function ($text) { return str_replace(["\r\n", "\n"], '<br>', htmlspecialchars($text, ENT_QUOTES)); };
$result = '';
if (($values['UserRole'] ?? '') !== '管理员') {
    $result = '<p>对不起,您不是管理员,无权进行此项操作.</p>';
} else {
    $db->prepare('insert into QM__LOG values (now(), ?, ?, ?)')
       ->execute([$values['UserID'], $_SERVER['REMOTE_ADDR'], iconv('UTF-8', 'UTF-8//IGNORE', substr('执行SQL,' . str_replace("\r\n", ' ', $sql), 0, 255))]);
    $rows = $db->query($sql);
    $columns = [];
    $right = [];
    for ($i = 0; $i < $rows->columnCount(); ++$i) {
        $meta = $rows->getColumnMeta($i);
        $columns[] = $meta['name'];
        $right[] = in_array($meta['native_type'], ['int2', 'int4', 'int8', 'float4', 'float8', 'numeric'], true);
    }
    preg_match('/\bfrom\s+(\w+)/i', $sql, $m);
    $fields = $db->prepare("select A2, A3, A14 from QM__FIELD where A1 in (?) or A1 like '%*%' order by A1, A16");
    $fields->execute([strtolower($m[1] ?? '')]);
    $labels = [];
    $codes = [];
    foreach ($fields->fetchAll(PDO::FETCH_NUM) as [$name, $label, $codeSql]) {
        if (isset($labels[$name])) {
            continue;
        }
        $labels[$name] = $label;
        if ($codeSql !== null && $codeSql !== '') {
            $codes[$name] = $db->query($codeSql)->fetchAll(PDO::FETCH_KEY_PAIR);
        }
    }
    $lines = ['<table width="100%" border="1" class="normal" cellpadding="2" cellspacing="0" bordercolorlight="#000000" bordercolordark="#ffffff">',
              '<tr bgcolor="#00468C" class="white">'];
    foreach ($columns as $name) {
        $lines[] = '<td align="center">' . $h($labels[$name] ?? $name) . '</td>';
    }
    $lines[] = '</tr>';
    while ($row = $rows->fetch(PDO::FETCH_NUM)) {
        $lines[] = '<tr bgcolor="#F5FBFF">';
        foreach ($row as $i => $value) {
            $name = $columns[$i];
            $text = (string)$value;
            if (isset($codes[$name][$text])) {
                $text = $codes[$name][$text];
            }
            $lines[] = $text === '' ? '<td>&nbsp;</td>' : '<td' . ($right[$i] ? ' align="right"' : '') . '>' . $h($text) . '</td>';
        }
        $lines[] = '</tr>';
    }
    $lines[] = '</table>';
    $result = implode("\r\n", $lines) . "\r\n";
}
$checked = $values['NoMapped'] === '' ? '' : ' checked';
echo "<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>浏览</title>\r\n<link rel=\"stylesheet\" href=\"/qm.css\">\r\n</head>\r\n<body>\r\n"
   . "<form method=\"post\" action=\"/qmweb/dbexplore\" width=\"100%\" class=\"normal\">\r\n"
   . "<textarea id=\"SQLField\" name=\"SQLField\" class=\"normal\" rows=\"8\" style=\"width:100%\">" . htmlspecialchars($sql) . "</textarea><br>\r\n"
   . "<label><input type=\"checkbox\" id=\"NoMapped\" name=\"NoMapped\" value=\"1\"$checked> 不使用字段映射</label>\r\n"
   . "<button type=\"submit\" name=\"Action\" value=\"RunSQL\">执行</button>\r\n</form>\r\n$result</body>\r\n</html>\r\n";
